// Morvel's F2h: a folder's write lock, held by one handle at a time, and the
// mark of programs at work in it, which every holder sees of the others.
#include <gtest/gtest.h>

#include "dos_fixture.h"

namespace dostest {
namespace {

constexpr uint16_t kWriteLock = 0xF200, kMark = 0xF201, kMarked = 0xF202;

class FolderLocks : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    makeFile("SUB/FILE.TXT", "x");
  }
  uint16_t take(uint16_t ax, uint16_t cx = 0) {
    Regs r = call(ax, "D:\\SUB", cx);
    EXPECT_EQ(error(r), 0);
    return r.ax;
  }
  void release(uint16_t handle) {
    Regs r;
    r.ax = 0x3E00;
    r.bx = handle;
    EXPECT_EQ(error(callRegs(r)), 0);
  }
  uint16_t marked() { return call(kMarked, "D:\\SUB").cx; }
};

TEST_F(FolderLocks, WriteLockHasOneHolderAndIsFreedByClosingItsHandle) {
  const uint16_t first = take(kWriteLock);
  EXPECT_GE(first, kFirstFileHandle);
  // Another holder waits at most CX milliseconds, then gets a lock violation.
  for (uint16_t wait : {0, 30}) EXPECT_EQ(error(call(kWriteLock, "D:\\SUB", wait)), 33) << wait;
  // The mark is another lock: it does not wait for the write lock.
  const uint16_t mark = take(kMark);
  release(first);
  const uint16_t second = take(kWriteLock);
  EXPECT_NE(second, mark);
  release(second);
  release(mark);
}

TEST_F(FolderLocks, EveryMarkerSeesTheOthers) {
  EXPECT_EQ(marked(), 0);
  Regs first = call(kMark, "D:\\SUB");
  ASSERT_EQ(error(first), 0);
  EXPECT_EQ(first.cx, 0) << "alone";
  Regs second = call(kMark, "D:\\SUB");
  ASSERT_EQ(error(second), 0);
  EXPECT_EQ(second.cx, 1) << "the first one is there";
  EXPECT_EQ(marked(), 1);
  release(first.ax);
  EXPECT_EQ(marked(), 1);
  release(second.ax);
  EXPECT_EQ(marked(), 0);
}

TEST_F(FolderLocks, WhatIsNoFolderIsRefused) {
  const struct {
    uint16_t ax;
    const char* path;
    uint16_t error;
  } cases[] = {
      {0xF203, "D:\\SUB", 1},          {kWriteLock, "D:\\SUB\\FILE.TXT", 3},
      {kMark, "D:\\NONE", 2},          {kMarked, "D:\\NONE\\DEEPER", 3},
      {kWriteLock, "D:\\SUB\\*.*", 2}, {kWriteLock, "", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(error(call(c.ax, c.path)), c.error) << c.path;
}

}  // namespace
}  // namespace dostest
