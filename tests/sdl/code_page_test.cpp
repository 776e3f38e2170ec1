#include "platform/host/sdl/code_page.h"

#include <gtest/gtest.h>

#include <set>

namespace platform::sdl {
namespace {

TEST(CodePage, UnicodeToCodePage437) {
  const struct {
    char32_t unicode;
    uint8_t cp437;
  } cases[] = {
      {U' ', 0x20},
      {U'z', 0x7A},
      {U'~', 0x7E},
      {0x00C7, 0x80},
      {0x00E4, 0x84},
      {0x00C4, 0x8E},
      {0x00F6, 0x94},
      {0x00DC, 0x9A},
      {0x00A3, 0x9C},
      {0x00F1, 0xA4},
      {0x00BD, 0xAB},
      {0x2500, 0xC4},
      {0x03B1, 0xE0},
      {0x00DF, 0xE1},
      {0x00B5, 0xE6},
      {0x00B0, 0xF8},
      {0x00B2, 0xFD},
      {0x00A0, 0xFF},
      // No code to type: control characters, the pictures of 01h-1Fh and
      // 7Fh, and what the code page lacks.
      {0, 0},
      {0x09, 0},
      {0x7F, 0},
      {0x80, 0},
      {0x00A7, 0},
      {0x263A, 0},
      {0x20AC, 0},
      {0x00E3, 0},
      {0x1F600, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437FromUnicode(c.unicode), c.cp437) << std::hex << uint32_t(c.unicode);
  }
  // Every byte of the upper half is typed by exactly one character.
  std::set<int> bytes;
  for (char32_t u = 0xA0; u < 0x2600; ++u) {
    if (uint8_t b = cp437FromUnicode(u)) {
      EXPECT_TRUE(bytes.insert(b).second) << std::hex << int(b);
    }
  }
  EXPECT_EQ(bytes.size(), 128u);
}

TEST(CodePage, TextOfOneCharacterOnly) {
  const struct {
    const char* text;
    bool ok;
    char32_t c;
  } cases[] = {
      {"z", true, U'z'},
      {"\xC3\xA4", true, 0x00E4},
      {"\xE2\x82\xAC", true, 0x20AC},
      {"\xF0\x9F\x98\x80", true, 0x1F600},
      {"", false, 0},
      {"ab", false, 0},
      {"\xC3\xA4x", false, 0},
      {"\xC3", false, 0},              // cut short
      {"\x80", false, 0},              // a continuation byte alone
      {"\xC0\xAF", false, 0},          // overlong '/'
      {"\xED\xA0\x80", false, 0},      // a surrogate
      {"\xF4\x90\x80\x80", false, 0},  // past U+10FFFF
      {"\xFF", false, 0},
  };
  for (const auto& c : cases) {
    char32_t got = 0;
    EXPECT_EQ(singleCharacter(c.text, got), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(got, c.c) << c.text;
    }
  }
  char32_t none;
  EXPECT_FALSE(singleCharacter(nullptr, none));
  EXPECT_EQ(cp437FromText("\xC3\xA4"), 0x84);
  EXPECT_EQ(cp437FromText("\xE2\x82\xAC"), 0);
}

}  // namespace
}  // namespace platform::sdl
