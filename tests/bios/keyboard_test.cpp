/*
 * Feeds scan codes to the emulated PC and reads them back through interrupt 16h, checking the key
 * codes, the shift flags and the key buffer in the BIOS data area. It also checks when an empty
 * keyboard check hands control to the host: a poll is where the host can deliver input, and its
 * kind tells whether the program is at rest. The tests build a new Machine, so no key or flag
 * carries over from one to another.
 */
#include "platform/bios/keyboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>

#include "bios/test_host.h"
#include "common/bios_data_layout.h"
#include "platform/bios/mouse.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"

using namespace platform;

namespace {

// Stands for "no key"; no row of the table below expects it as a real code.
constexpr uint16_t kNone = 0xFFFF;

// The order of the members matters: pc is built from the image and the host, so both come before
// it and outlive it.
struct Machine {
  std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
  TestHost host;
  Pc pc{*image, &host};

  void scan(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) pc.keyboardScanCode(b);
  }
  // AH picks the function. CX matters only to function 05h, which takes the key to store from it.
  Regs int16(uint8_t ah, uint16_t cx = 0) {
    Regs r;
    r.ax = uint16_t(ah << 8);
    r.cx = cx;
    pc.interrupt(0x16, r);
    return r;
  }
  // The key function 01h (or 11h) reports, kNone when it reports none.
  uint16_t peek(uint8_t ah) {
    Regs r = int16(ah);
    // The BIOS answers with the zero flag set when no key waits, and AX is then no key.
    return r.zero ? kNone : r.ax;
  }
  uint8_t flags() { return pc.peek8(bda::kSegment, bda::kShiftFlags); }
};

// Makes a failed comparison print key codes as the table writes them.
std::string hex(uint16_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

struct KeyCase {
  const char* name;
  uint8_t locks;  // shift flags set before the keys
  std::initializer_list<uint8_t> bytes;
  uint16_t enhanced;  // what 10h/11h report
  uint16_t standard;  // what 00h/01h report
};

// A code holds the scan code in its high byte and the character in its low byte, so 1E61h is key
// 1Eh with 'a'. The grey keys show the difference between the last two columns: E0h 48h is 48E0h
// to the enhanced functions and 4800h to the standard ones. Where only the last column is kNone,
// the standard functions must hide the key.
const KeyCase kKeyCases[] = {
    {"a", 0, {0x1E, 0x9E}, 0x1E61, 0x1E61},
    {"shift a", 0, {0x2A, 0x1E, 0x9E, 0xAA}, 0x1E41, 0x1E41},
    {"right shift a", 0, {0x36, 0x1E, 0xB6}, 0x1E41, 0x1E41},
    {"caps a", 0x40, {0x1E}, 0x1E41, 0x1E41},
    {"caps shift a", 0x40, {0x2A, 0x1E}, 0x1E61, 0x1E61},
    {"caps 1", 0x40, {0x02}, 0x0231, 0x0231},
    {"shift 1", 0, {0x2A, 0x02}, 0x0221, 0x0221},
    {"shift slash", 0, {0x2A, 0x35}, 0x353F, 0x353F},
    {"shift quote", 0, {0x2A, 0x28}, 0x2822, 0x2822},
    {"backslash", 0, {0x2B}, 0x2B5C, 0x2B5C},
    {"enter", 0, {0x1C}, 0x1C0D, 0x1C0D},
    {"esc", 0, {0x01}, 0x011B, 0x011B},
    {"backspace", 0, {0x0E}, 0x0E08, 0x0E08},
    {"tab", 0, {0x0F}, 0x0F09, 0x0F09},
    {"shift tab", 0, {0x2A, 0x0F}, 0x0F00, 0x0F00},
    {"space", 0, {0x39}, 0x3920, 0x3920},
    {"ctrl y", 0, {0x1D, 0x15}, 0x1519, 0x1519},
    {"right ctrl y", 0, {0xE0, 0x1D, 0x15}, 0x1519, 0x1519},
    {"ctrl enter", 0, {0x1D, 0x1C}, 0x1C0A, 0x1C0A},
    {"ctrl 2", 0, {0x1D, 0x03}, 0x0300, 0x0300},
    {"ctrl 1 has no code", 0, {0x1D, 0x02}, kNone, kNone},
    {"alt e", 0, {0x38, 0x12}, 0x1200, 0x1200},
    {"alt 1", 0, {0x38, 0x02}, 0x7800, 0x7800},
    {"alt =", 0, {0x38, 0x0D}, 0x8300, 0x8300},
    {"f1", 0, {0x3B}, 0x3B00, 0x3B00},
    {"f10", 0, {0x44}, 0x4400, 0x4400},
    {"shift f1", 0, {0x2A, 0x3B}, 0x5400, 0x5400},
    {"ctrl f1", 0, {0x1D, 0x3B}, 0x5E00, 0x5E00},
    {"alt f10", 0, {0x38, 0x44}, 0x7100, 0x7100},
    {"f11 only enhanced", 0, {0x57}, 0x8500, kNone},
    {"keypad up", 0, {0x48}, 0x4800, 0x4800},
    {"grey up", 0, {0xE0, 0x48}, 0x48E0, 0x4800},
    {"grey home", 0, {0xE0, 0x47}, 0x47E0, 0x4700},
    {"grey end", 0, {0xE0, 0x4F}, 0x4FE0, 0x4F00},
    {"grey page up", 0, {0xE0, 0x49}, 0x49E0, 0x4900},
    {"grey page down", 0, {0xE0, 0x51}, 0x51E0, 0x5100},
    {"grey insert", 0, {0xE0, 0x52}, 0x52E0, 0x5200},
    {"grey delete", 0, {0xE0, 0x53}, 0x53E0, 0x5300},
    {"grey up with num lock", 0x20, {0xE0, 0x2A, 0xE0, 0x48}, 0x48E0, 0x4800},
    {"ctrl grey page up", 0, {0x1D, 0xE0, 0x49}, 0x84E0, 0x8400},
    {"ctrl keypad page down", 0, {0x1D, 0x51}, 0x7600, 0x7600},
    {"ctrl grey up only enhanced", 0, {0x1D, 0xE0, 0x48}, 0x8DE0, kNone},
    {"alt grey left only enhanced", 0, {0x38, 0xE0, 0x4B}, 0x9B00, kNone},
    {"keypad enter", 0, {0xE0, 0x1C}, 0xE00D, 0x1C0D},
    {"ctrl keypad enter", 0, {0x1D, 0xE0, 0x1C}, 0xE00A, 0x1C0A},
    {"keypad slash", 0, {0xE0, 0x35}, 0xE02F, 0x352F},
    {"keypad 7 with num lock", 0x20, {0x47}, 0x4737, 0x4737},
    {"keypad 7 num lock and shift", 0x20, {0x2A, 0x47}, 0x4700, 0x4700},
    {"keypad 7 shift without num lock", 0, {0x2A, 0x47}, 0x4737, 0x4737},
    {"keypad minus", 0, {0x4A}, 0x4A2D, 0x4A2D},
    {"alt keypad 6 5", 0, {0x38, 0x4D, 0xCD, 0x4C, 0xCC, 0xB8}, 0x0041, 0x0041},
    {"ctrl break", 0, {0x1D, 0x46}, 0x0000, 0x0000},
    {"pause swallowed", 0, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x1E}, 0x1E61, 0x1E61},
    {"break codes store nothing", 0, {0x9E, 0xB9, 0xC8}, kNone, kNone},
    {"fake shift ignored", 0, {0xE0, 0x2A, 0x1E}, 0x1E61, 0x1E61},
};

}  // namespace

TEST(Keyboard, ScanCodesBecomeBiosKeyCodes) {
  for (const KeyCase& c : kKeyCases) {
    Machine m;
    // Sets the locks directly, so no lock key has to be pressed and the bytes hold only the keys
    // under test.
    m.pc.poke8(bda::kSegment, bda::kShiftFlags, c.locks);
    m.scan(c.bytes);
    // The enhanced check has to come first. The standard check drops a key it cannot report, such
    // as F11, and that is why the buffer is empty at the end even for rows that are never read.
    EXPECT_EQ(hex(m.peek(0x11)), hex(c.enhanced)) << c.name;
    EXPECT_EQ(hex(m.peek(0x01)), hex(c.standard)) << c.name;
    if (c.standard != kNone) {
      EXPECT_EQ(hex(m.int16(0x00).ax), hex(c.standard)) << c.name;
    }
    EXPECT_FALSE(m.pc.keyboard().bufferHasKey()) << c.name << ": one key, read once";
  }
}

TEST(Keyboard, ShiftFlagsFollowPressAndRelease) {
  Machine m;
  m.scan({0x2A});
  EXPECT_EQ(m.flags(), 0x02);
  // The right Shift goes down before the left one is let go, so bit 0 must stay when bit 1 clears.
  m.scan({0x36, 0xAA});
  EXPECT_EQ(m.flags(), 0x01);
  m.scan({0xB6});
  EXPECT_EQ(m.flags(), 0x00);

  // Both Ctrl keys: the combined bit stays while either is down.
  m.scan({0x1D, 0xE0, 0x1D, 0x9D});
  // The left Ctrl is up again, yet the right one keeps the bit set.
  EXPECT_EQ(m.flags(), 0x04);
  EXPECT_EQ(m.int16(0x12).ah(), 0x04) << "right Ctrl held";
  m.scan({0xE0, 0x9D});
  EXPECT_EQ(m.flags(), 0x00);

  m.scan({0x38});
  EXPECT_EQ(m.int16(0x02).al(), 0x08);
  // AL repeats the flag for Alt, 08h, and the 02h in AH says it is the left one.
  EXPECT_EQ(m.int16(0x12).ax, 0x0208);
  m.scan({0xB8});

  // A lock toggles once per press, not per auto-repeated make code.
  m.scan({0x3A, 0x3A, 0x3A, 0xBA});
  EXPECT_EQ(m.flags(), 0x40);
  // The second press turns Caps Lock off again, and Num Lock comes on, which leaves 20h.
  m.scan({0x3A, 0xBA, 0x45, 0xC5});
  EXPECT_EQ(m.flags(), 0x20);
  // With Num Lock on, keypad 0 is a digit and does not toggle Insert; the
  // grey Insert does.
  m.scan({0x52, 0xD2});
  EXPECT_EQ(m.flags(), 0x20);
  m.scan({0xE0, 0x52, 0xE0, 0xD2});
  // 80h for Insert plus the 20h of Num Lock.
  EXPECT_EQ(m.flags(), 0xA0);
  EXPECT_TRUE(m.pc.keyboard().bufferHasKey()) << "Insert is still stored as a key";
}

TEST(Keyboard, BufferWrapsAndDropsWhenFull) {
  Machine m;
  // Fifteen keys fit in the sixteen words; the sixteenth is lost.
  const uint8_t letters[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                             0x18, 0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23};
  // The release codes store nothing, so the sixteen letters are sixteen attempts to store a key.
  for (uint8_t s : letters) m.scan({s, uint8_t(s | 0x80)});
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(m.int16(0x00).ah(), letters[i]) << i;
  }
  EXPECT_FALSE(m.pc.keyboard().bufferHasKey());

  // Round the end of the buffer several times: order is kept.
  for (int round = 0; round < 5; ++round) {
    // Five rounds of seven keys make 35 words, more than twice round a ring of sixteen.
    for (int i = 0; i < 7; ++i) m.scan({letters[i]});
    for (int i = 0; i < 7; ++i) {
      ASSERT_EQ(m.int16(0x10).ah(), letters[i]) << "round " << round;
    }
  }
  uint16_t head = m.pc.peek16(bda::kSegment, bda::kKeyboardHead);
  // The ring covers offsets 1Eh to 3Dh, so a head that reaches 3Eh must already have gone back to
  // 1Eh.
  EXPECT_TRUE(head >= 0x1E && head < 0x3E);
}

TEST(Keyboard, CheckDoesNotRemoveAndReadRemoves) {
  Machine m;
  m.scan({0x1E, 0x30});
  EXPECT_EQ(m.peek(0x01), 0x1E61);
  EXPECT_EQ(m.peek(0x01), 0x1E61);
  EXPECT_TRUE(m.host.polls.empty()) << "no idle while a key waits";
  EXPECT_EQ(m.int16(0x00).ax, 0x1E61);
  EXPECT_EQ(m.int16(0x00).ax, 0x3062);
  EXPECT_EQ(m.peek(0x01), kNone);
  EXPECT_TRUE(m.host.polls.empty()) << "the first empty check is no wait (a flush ends there)";
  EXPECT_EQ(m.peek(0x01), kNone);
  // Of the three empty checks and the earlier calls, only this repeated empty check lets the host
  // run.
  ASSERT_EQ(m.host.polls.size(), 1u);
  EXPECT_EQ(m.host.polls[0], Poll::Keyboard);
}

// The program is at rest (Poll::Keyboard) only when it checks again with no
// input in between and still finds nothing, and no mouse input is on its way
// to it. The check right after input (a flush after a click, the last check
// of a flush) is no wait at all: a key arriving there would be flushed.
TEST(Keyboard, ARepeatedEmptyCheckAfterNoInputIsTheMomentOfRest) {
  Machine m;
  auto check = [&] {
    // Cleared each time, so the word returned describes this one check and none before it.
    m.host.polls.clear();
    m.peek(0x01);
    return m.host.polls.empty()                ? std::string("none")
           : m.host.polls[0] == Poll::Keyboard ? std::string("rest")
                                               : std::string("input");
  };
  EXPECT_EQ(check(), "none");
  EXPECT_EQ(check(), "rest");
  m.pc.mouse().hostButton(0, true);  // a click the program handles without the keyboard
  m.pc.mouse().hostButton(0, false);
  EXPECT_EQ(check(), "none") << "the flush after the click";
  EXPECT_EQ(check(), "input") << "the click is not read yet";
  Regs r;
  r.ax = 0x0003;
  // One read for the press and one for the release; after the move below, a single read is enough
  // for rest.
  m.pc.interrupt(0x33, r);
  m.pc.interrupt(0x33, r);
  EXPECT_EQ(check(), "rest");
  m.pc.mouse().hostMoved(5, 5);
  EXPECT_EQ(check(), "none");
  EXPECT_EQ(check(), "input");
  m.pc.interrupt(0x33, r);
  EXPECT_EQ(check(), "rest");
  // Shift counts as input even though the buffer stays empty, so the next check starts over with
  // "none".
  m.scan({0x2A, 0xAA});  // Shift alone stores no key
  EXPECT_EQ(check(), "none");
  EXPECT_EQ(check(), "rest");
}

TEST(Keyboard, EmptyCheckLetsTheHostDeliverBeforeAnswering) {
  Machine m;
  m.host.onIdle = [](Pc& pc) { pc.keyboardScanCode(0x1C); };
  // The first empty check does not call the host. The second one does, the host presses Enter, and
  // that same check already reports it.
  EXPECT_EQ(m.peek(0x01), kNone);
  EXPECT_EQ(m.peek(0x01), 0x1C0D);
}

TEST(Keyboard, ReadWaitsThroughIdlePointsWithInterruptsOn) {
  Machine m;
  int idles = 0;
  m.host.onIdle = [&](Pc& pc) {
    EXPECT_TRUE(pc.interruptsEnabled());
    // The key comes at the third idle point, and the count of 3 below shows that the read stops
    // waiting as soon as it is there.
    if (++idles == 3) pc.keyboardScanCode(0x01);
  };
  // With interrupts left off during the wait no key could arrive on a real PC, so the read has to
  // turn them on for a while.
  m.pc.cli();
  EXPECT_EQ(m.int16(0x00).ax, 0x011B);
  EXPECT_EQ(idles, 3);
  EXPECT_FALSE(m.pc.interruptsEnabled()) << "the caller's interrupt state comes back";
}

TEST(Keyboard, StoreKeystrokeAndFullBuffer) {
  Machine m;
  // Function 05h returns 0 in AL for a stored key and 1 when the buffer is full. Fifteen fit,
  // 1E61h to 1E6Fh, and the refused one leaves the oldest key at the front.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(m.int16(0x05, uint16_t(0x1E61 + i)).al(), 0) << i;
  EXPECT_EQ(m.int16(0x05, 0x1E61).al(), 1);
  EXPECT_EQ(m.int16(0x00).ax, 0x1E61);
}

TEST(Keyboard, NonsenseBufferPointersInTheImageEmptyTheBuffer) {
  Machine m;
  m.pc.poke16(bda::kSegment, bda::kKeyboardHead, 0x1235);  // odd, outside the buffer
  m.pc.poke16(bda::kSegment, bda::kKeyboardBufferStart, 0x0000);
  EXPECT_FALSE(m.pc.keyboard().bufferHasKey());
  m.scan({0x1E});
  EXPECT_EQ(m.int16(0x00).ax, 0x1E61);
  // The start pointer has been put back to 1Eh, so the bad values were replaced rather than
  // followed.
  EXPECT_EQ(m.pc.peek16(bda::kSegment, bda::kKeyboardBufferStart), 0x1E);
}
