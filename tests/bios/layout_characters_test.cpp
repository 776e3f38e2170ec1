// The characters a host keyboard layout gives the keys, through the keyboard
// interrupt: where the layout decides, and where the scan code does.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "bios/test_host.h"
#include "platform/bios/keyboard.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"

using namespace platform;

namespace {

struct Machine {
  std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
  TestHost host;
  Pc pc{*image, &host};

  void scan(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) pc.keyboardScanCode(b);
  }
  // int 16h function `ah`, or 0 when no key waits.
  uint16_t key(uint8_t ah) {
    Regs r;
    r.ax = uint16_t((ah + 1) << 8);
    pc.interrupt(0x16, r);
    if (r.zero) return 0;
    r.ax = uint16_t(ah << 8);
    pc.interrupt(0x16, r);
    return r.ax;
  }
};

struct LayoutCase {
  const char* name;
  std::initializer_list<uint8_t> before;  // modifiers, sent before the note
  uint8_t scan, ch;                       // the note, then the key's make code
  uint16_t enhanced;                      // what 10h reports
  uint16_t standard;                      // what 00h reports
};

const LayoutCase kCases[] = {
    // A German layout: the key labelled Z sits where the US Y is.
    {"letter by layout", {}, 0x15, 'z', 0x157A, 0x157A},
    {"umlaut as code page 437", {}, 0x28, 0x84, 0x2884, 0x2884},
    {"shifted symbol", {0x2A}, 0x03, '"', 0x0322, 0x0322},
    {"ISO key the US layout lacks", {}, 0x56, '<', 0x563C, 0x563C},
    {"AltGr types the third character", {0xE0, 0x38}, 0x10, '@', 0x1040, 0x1040},
    {"left Alt keeps Alt-letters", {0x38}, 0x10, 'q', 0x1000, 0x1000},
    {"Ctrl keeps Ctrl-letters by position", {0x1D}, 0x15, 'z', 0x1519, 0x1519},
    {"Tab keeps its code", {}, 0x0F, 'x', 0x0F09, 0x0F09},
    {"function key keeps its code", {}, 0x3B, 'x', 0x3B00, 0x3B00},
    {"keypad as cursor key stays one", {}, 0x53, ',', 0x5300, 0x5300},
    {"keypad decimal by layout", {0x45, 0xC5}, 0x53, ',', 0x532C, 0x532C},
    // E0h with a scan code would read as a grey key: 00h would drop the
    // character and report the key as Alt-A.
    {"alpha is not a grey-key marker", {}, 0x1E, 0xE0, 0x00E0, 0x00E0},
};

TEST(LayoutCharacters, LayoutDecidesTheCharacterWhereTheKeyTypesOne) {
  for (uint8_t ah : {0x10, 0x00}) {
    for (const LayoutCase& c : kCases) {
      Machine m;
      m.scan(c.before);
      m.pc.keyboard().setLayoutCharacter(c.scan, c.ch);
      m.scan({c.scan, uint8_t(c.scan | 0x80)});
      EXPECT_EQ(m.key(ah), ah ? c.enhanced : c.standard) << c.name << ", int 16h " << int(ah);
      EXPECT_EQ(m.key(ah), 0) << c.name;
    }
  }
}

TEST(LayoutCharacters, ANoteServesOnlyTheNextMakeOfItsKey) {
  Machine m;
  // A note for a key that did not come is used up by the key that did.
  m.pc.keyboard().setLayoutCharacter(0x15, 'z');
  m.scan({0x1E, 0x9E, 0x15, 0x95});
  EXPECT_EQ(m.key(0x10), 0x1E61);
  EXPECT_EQ(m.key(0x10), 0x1579);
  // Breaks and prefixes leave it; a grey key with the same code uses it up
  // without taking it.
  m.pc.keyboard().setLayoutCharacter(0x35, '-');
  m.scan({0x9E, 0xE0, 0x35, 0xE0, 0xB5});
  EXPECT_EQ(m.key(0x10), 0xE02F);
  m.scan({0x35, 0xB5});
  EXPECT_EQ(m.key(0x10), 0x352F);
  // The repeat of a key without a new note is the US character again.
  m.pc.keyboard().setLayoutCharacter(0x15, 'z');
  m.scan({0x15, 0x15, 0x95});
  EXPECT_EQ(m.key(0x10), 0x157A);
  EXPECT_EQ(m.key(0x10), 0x1579);
}

}  // namespace
