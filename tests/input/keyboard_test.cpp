/*
 * Checks how keys are read, polled, flushed and matched against sets, over an int 16h that serves
 * a queue filled by push. The code under test reports a key as one byte plus the global
 * lastKeyExtended, which tells a character from a scan code, so the tests look at both.
 */
#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "machine/cpu.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "support/booted_pc.h"
#include "support/temp_dir.h"

namespace {

// A PC whose int 16h is a queue of (character, scan code) pairs.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_ = booted_.pc.get();
    pc_->setVector(0x16, pc_->registerHandler([this](platform::Pc&, platform::Regs& r) {
      if (r.ah() == 0x01) {
        r.zero = keys_.empty();
        if (!keys_.empty()) r.ax = keys_.front();
      } else if (r.ah() == 0x00 && !keys_.empty()) {
        r.ax = keys_.front();
        keys_.pop_front();
      }
    }));
    input::initKeyboard();
  }
  void push(uint8_t character, uint8_t scan) { keys_.push_back(uint16_t(scan << 8 | character)); }

  support::BootedPc booted_;
  platform::Pc* pc_ = nullptr;
  std::deque<uint16_t> keys_;
};

TEST_F(KeyboardTest, ReadKeyGivesCharacterOrScanCode) {
  struct Case {
    uint8_t character, scan, code, extended;
  } cases[] = {
      {'a', 0x1E, 'a', 0},
      {0, 0x3B, 0x3B, 1},     // F1
      {0xE0, 0x48, 0xE0, 0},  // a non-zero character code is plain whatever the scan code
      {0, 0, 0, 1},           // both 0: the extended code 0
  };
  for (const Case& c : cases) {
    // Each key is pushed and read before the next, so the flag is checked against the key that set
    // it.
    push(c.character, c.scan);
    EXPECT_EQ(input::readKey(), c.code) << int(c.scan);
    EXPECT_EQ(input::lastKeyExtended, c.extended) << int(c.scan);
  }
}

TEST_F(KeyboardTest, PollKeyOnEmptyBufferChangesNothing) {
  // 1 and 77 are set beforehand so that a poll which wrote to either would be noticed.
  input::lastKeyExtended = 1;
  uint8_t code = 77;
  EXPECT_FALSE(input::pollKey(code));
  EXPECT_EQ(code, 77);
  EXPECT_EQ(input::lastKeyExtended, 1);
  push('q', 0x10);
  EXPECT_TRUE(input::keyPressed());
  EXPECT_EQ(input::lastKeyExtended, 1);  // keyPressed consumes nothing
  EXPECT_TRUE(input::pollKey(code));
  EXPECT_EQ(code, 'q');
  EXPECT_EQ(input::lastKeyExtended, 0);
}

TEST_F(KeyboardTest, FlushKeyboardEmptiesTheBuffer) {
  // Characters and an extended key are mixed, so flushing must not stop at a zero character.
  push('a', 0x1E);
  push(0, 0x3B);
  push(0x0D, 0x1C);
  input::flushKeyboard();
  EXPECT_FALSE(input::keyPressed());
}

TEST_F(KeyboardTest, KeyInSetsFollowsTheExtendedFlag) {
  const input::KeySet extended = input::keySet({0x52});
  const input::KeySet plain = input::keySet({0x1B});
  // 'R' has the character code 52h, the same number as the scan code of Insert. Only the extended
  // set holds 52h, so the letter must not match while Insert does. readKey runs as an argument, so
  // it has set the flag before keyInSets looks at it.
  push('R', 0x13);
  EXPECT_FALSE(input::keyInSets(extended, plain, input::readKey()));
  push(0, 0x52);
  EXPECT_TRUE(input::keyInSets(extended, plain, input::readKey()));
  push(0x1B, 0x01);
  EXPECT_TRUE(input::keyInSets(extended, plain, input::readKey()));
}

}  // namespace
