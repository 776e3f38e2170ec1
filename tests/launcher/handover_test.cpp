/*
 * Checks what passes between the launcher and the PC's memory in both directions. launcherWord
 * packs the start flags and an error number into 16 bits. readHandover follows two far pointers at
 * 4F0h to a program path and a command tail, each a length byte with its characters, and tells an
 * exit, a request, a bad request and an untouched area apart.
 */
#include "launcher/handover.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using launcher::Handover;

// The flags are 8000h for first, 4000h for vga and 2000h for mono, and the error keeps its low 12
// bits. So mono with error 11 is 200Bh, while 1FFFh with vga loses its bit 12 and gives 4FFFh.
TEST(LauncherWord, BitsAndErrorNumber) {
  struct Case {
    bool first, vga, mono;
    uint16_t error, word;
  } cases[] = {
      {true, false, false, 0, 32768},   {false, false, false, 0, 0},
      {false, false, false, 2, 2},      {true, true, true, 0, 0xE000},
      {false, false, true, 11, 0x200B}, {false, true, false, 0x1FFF, 0x4FFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(launcher::launcherWord(c.first, c.vga, c.mono, c.error), c.word) << c.word;
  }
}

class HandoverArea : public ::testing::Test {
 protected:
  void SetUp() override { image = platform::PcImage::anonymous(platform::PcConfig{}); }
  uint8_t* mem() { return image->memory(); }
  void put16(uint32_t at, uint16_t v) {
    mem()[at] = uint8_t(v);
    mem()[at + 1] = uint8_t(v >> 8);
  }
  // Four words from 4F0h on: offset and segment of the path, then of the tail.
  void pointers(uint16_t pathOff, uint16_t pathSeg, uint16_t tailOff, uint16_t tailSeg) {
    put16(0x4F0, pathOff);
    put16(0x4F2, pathSeg);
    put16(0x4F4, tailOff);
    put16(0x4F6, tailSeg);
  }
  // The length is given apart from the text and no closing zero is written, as the reader goes by
  // the length byte alone.
  void counted(uint32_t at, uint8_t length, const char* text) {
    mem()[at] = length;
    std::memcpy(mem() + at + 1, text, std::strlen(text));
  }
  std::unique_ptr<platform::PcImage> image;
};

TEST_F(HandoverArea, UntouchedExitAndRequest) {
  launcher::clearHandover(*image);
  EXPECT_EQ(launcher::readHandover(*image).kind, Handover::Kind::Refused);

  // Exit writes only the first word.
  put16(0x4F0, 0);
  // Once the offset is 0 this word must not matter, whatever it holds.
  put16(0x4F2, 0x1234);
  EXPECT_EQ(launcher::readHandover(*image).kind, Handover::Kind::Exit);

  // 2000h:0010h is 2000h x 16 + 10h = 20010h, where the path is put next.
  pointers(0x0010, 0x2000, 0x0090, 0x2000);
  counted(0x20010, 12, "C:\\X\\RUN.EXE");
  counted(0x20090, 4, "a bc");
  Handover h = launcher::readHandover(*image);
  ASSERT_EQ(h.kind, Handover::Kind::Request) << h.problem;
  EXPECT_EQ(h.programPath, "C:\\X\\RUN.EXE");
  EXPECT_EQ(h.commandTail, "a bc");
}

TEST_F(HandoverArea, RequestsThatDoNotFitAreRefused) {
  struct Case {
    uint16_t pathOff, pathSeg, tailOff, tailSeg;
    uint8_t pathLength, tailLength;
    bool sound;
  } cases[] = {
      // An offset of 0 is Exit, so a request's path never starts a segment.
      {0x0010, 0x3000, 0x0090, 0x3000, 79, 120, true},
      {0x0010, 0x3000, 0x0090, 0x3000, 80, 0, false},   // path over 79
      {0x0010, 0x3000, 0x0090, 0x3000, 0, 121, false},  // tail over 120
      {0xFFF0, 0xFFFF, 0x0090, 0x3000, 1, 0, false},    // past 1 MiB, would wrap
      {0x0010, 0x3000, 0xFF90, 0xF000, 1, 0, false},    // tail field runs off the end
      {0xFFB0, 0xF000, 0x0090, 0x3000, 0, 0, true},     // path field ends at the last byte
  };
  for (const Case& c : cases) {
    // A new image for each row, so that no length byte of an earlier row is left in memory.
    SetUp();
    pointers(c.pathOff, c.pathSeg, c.tailOff, c.tailSeg);
    uint32_t path = (uint32_t(c.pathSeg) << 4) + c.pathOff;
    uint32_t tail = (uint32_t(c.tailSeg) << 4) + c.tailOff;
    // FFFFh:FFF0h comes to 10FFE0h, beyond the first megabyte, so there is no byte to set. The
    // fields are judged by their full size, not by the length in them: a path field at FFFB0h
    // takes 80 bytes and just fits, while a tail field at FFF90h has 112 bytes left and needs 121.
    if (path < 0x100000) mem()[path] = c.pathLength;
    if (tail < 0x100000) mem()[tail] = c.tailLength;
    Handover h = launcher::readHandover(*image);
    EXPECT_EQ(h.kind, c.sound ? Handover::Kind::Request : Handover::Kind::Bad)
        << std::hex << c.pathSeg << ":" << c.pathOff << " " << c.tailSeg << ":" << c.tailOff << " "
        << h.problem;
    if (!c.sound) {
      EXPECT_FALSE(h.problem.empty());
    }
  }
}

}  // namespace
