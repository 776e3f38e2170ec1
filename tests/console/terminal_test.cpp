// What the console's terminal sends for the keys the BIOS reads, and how it
// maps characters to the code page.
#include <gtest/gtest.h>

#include "launcher/console/code_page.h"
#include "launcher/console/terminal_keys.h"
#include "launcher/console/terminal_screen.h"
#include "platform/bios/key_codes.h"

namespace {

using launcher::console::TerminalKey;
using launcher::console::TerminalScreen;
namespace shiftbit = platform::shiftbit;

// The bytes the terminal sends for one key, after `modes` set its modes.
std::string sent(uint16_t code, uint8_t flags, const std::string& modes = "") {
  // A fresh screen for each call keeps the modes one case sets from reaching the next.
  TerminalScreen screen(25, 80);
  screen.write(modes);
  // Setting modes may queue a reply; dropping it leaves only the key's own bytes in the result.
  screen.pendingInput().clear();
  TerminalKey k = launcher::console::terminalKey(code, flags);
  if (k.kind == TerminalKey::Kind::Character) screen.character(k.character, k.mod);
  if (k.kind == TerminalKey::Kind::Key) screen.key(k.key, k.mod);
  // A paste has no key bytes to compare, so a marker word stands for it. A key of no handled kind
  // falls through and gives an empty string.
  if (k.kind == TerminalKey::Kind::Paste) return "paste";
  return screen.pendingInput();
}

TEST(ConsoleKeys, BiosKeysSendWhatATerminalSends) {
  const uint8_t shift = shiftbit::kLeftShift, ctrl = shiftbit::kCtrl, alt = shiftbit::kAlt;
  struct Case {
    // Scan code in the high byte, character in the low one: 0x1E61 is scan code 1Eh with 'a'
    // (61h). Keys without a character have 0 or E0h there.
    uint16_t code;
    // The code alone does not decide: 0x2F16 sends 16h with Ctrl but pastes with Ctrl and Shift.
    uint8_t flags;
    const char* modes;
    // A std::string because Ctrl+Space sends one zero byte, which a C string would compare as
    // empty.
    std::string bytes;
  } cases[] = {
      {0x1E61, 0, "", "a"},
      {0x1E41, shift, "", "A"},
      {0x1A81, 0, "", "\xC3\xBC"},  // a layout's u-umlaut: code page 81h, sent as UTF-8
      {0x1C0D, 0, "", "\r"},
      {0xE00D, 0, "", "\r"},  // keypad Enter
      {0x0E08, 0, "", "\x7F"},
      {0x011B, 0, "", "\x1B"},
      {0x0F09, 0, "", "\t"},
      {0x0F00, shift, "", "\x1B[Z"},
      {0x2E03, ctrl, "", "\x03"},
      {0x3920, ctrl, "", std::string(1, '\0')},
      {0x1E00, alt, "",
       "\x1B"
       "a"},
      {0x7800, alt, "",
       "\x1B"
       "1"},
      {0x48E0, 0, "", "\x1B[A"},
      {0x4800, 0, "", "\x1B[A"},          // the keypad's, Num Lock off
      {0x48E0, 0, "\x1B[?1h", "\x1BOA"},  // application cursor keys
      {0x48E0, shift, "", "\x1B[1;2A"},
      {0x8DE0, ctrl, "", "\x1B[1;5A"},
      {0x9B00, alt, "", "\x1B[1;3D"},
      {0x53E0, 0, "", "\x1B[3~"},
      {0x49E0, 0, "", "\x1B[5~"},
      {0x3B00, 0, "", "\x1BOP"},
      {0x8600, 0, "", "\x1B[24~"},      // F12
      {0x5E00, ctrl, "", "\x1B[1;5P"},  // Ctrl+F1
      {0x52E0, shift, "", "paste"},
      {0x2F16, ctrl | shift, "", "paste"},
      {0x2F16, ctrl, "", "\x16"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sent(c.code, c.flags, c.modes), c.bytes)
        << std::hex << "code " << c.code << " flags " << int(c.flags);
  }
}

TEST(ConsoleKeys, MouseIsReportedOnlyOnceTheProgramAsks) {
  TerminalScreen screen(25, 80);
  EXPECT_EQ(screen.mouseMode(), 0);
  screen.write("\x1B[?1000h");
  EXPECT_NE(screen.mouseMode(), 0);
  screen.pendingInput().clear();
  // Row before column, both counted from 0. The move sets where the press happens and must itself
  // queue nothing, since the whole buffer is compared below.
  screen.mouseMove(2, 4, VTERM_MOD_NONE);
  screen.mouseButton(1, true, VTERM_MOD_NONE);
  // X10 encoding: button 0, column 5 and row 3 counted from 1, each plus 32.
  EXPECT_EQ(screen.pendingInput(), "\x1B[M %#");
}

TEST(ConsoleCodePage, EveryByteComesBackAndWhatIsMissingIsReplaced) {
  using launcher::console::cp437Of;
  using launcher::console::unicodeOf;
  // Byte 0 is left out because U+0000 maps to a space, as the table below expects. The int counter
  // can reach 256 and end the loop.
  for (int b = 1; b < 256; ++b) EXPECT_EQ(cp437Of(unicodeOf(uint8_t(b))), b) << b;
  struct Case {
    char32_t c;
    uint8_t b;
  } cases[] = {
      {0, ' '},       {0x1B, ' '},    {0x263A, 0x01},  {0x00E9, 0x82},
      {0x2502, 0xB3}, {0x20AC, 0xA8}, {0x1F600, 0xA8}, {0x4E2D, 0xA8},
      {0x2014, '-'},  {0x201C, '"'},  {0x256D, 0xDA},  {0x00A0, 0xFF},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437Of(c.c), c.b) << std::hex << uint32_t(c.c);
}

TEST(ConsoleScreen, LoadedTextScreenComesBackUnchanged) {
  // Every character and attribute (blinking off: 16 backgrounds).
  std::vector<uint8_t> text(4000), copy(4000);
  for (int i = 0; i < 2000; ++i) {
    // Runs from 1 to 255 and starts over, so no cell holds 0 and a cell that copyTo skipped would
    // show up as a zero character.
    text[size_t(i) * 2] = uint8_t(i % 255 + 1);
    // 7 is odd, so any 256 cells in a row take all 256 attributes; cell 37 gives 259, stored as 3.
    text[size_t(i) * 2 + 1] = uint8_t(i * 7);
  }
  TerminalScreen screen(25, 80);
  // The cursor goes in as column, then row, the reverse of mouseMove.
  screen.load(text.data(), 12, 3);
  screen.copyTo(copy.data());
  EXPECT_EQ(copy, text);
  EXPECT_EQ(screen.cursorColumn(), 12);
  EXPECT_EQ(screen.cursorRow(), 3);
}

}  // namespace
