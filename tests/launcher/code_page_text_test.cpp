// The one code page 437 table and the text forms built on it: the entries'
// UTF-8 text and the launcher's lines on a UTF-8 terminal.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/code_page.h"
#include "common/printable.h"

namespace {

TEST(CodePage, EveryByteShowsItsOwnCharacterAndReadsBack) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) {
    const char32_t c = cp437::glyphOf(uint8_t(b));
    EXPECT_TRUE(seen.insert(c).second) << "two bytes show U+" << std::hex << uint32_t(c);
    EXPECT_EQ(cp437::fromUnicode(c), b) << std::hex << b;
  }
  // Hand-checked corners of the table.
  EXPECT_EQ(cp437::glyphOf(0x01), U'\u263A');
  EXPECT_EQ(cp437::glyphOf(0x7F), U'\u2302');
  EXPECT_EQ(cp437::glyphOf(0x9E), U'\u20A7');
  EXPECT_EQ(cp437::glyphOf(0xE1), U'\u00DF');
  EXPECT_EQ(cp437::glyphOf(0xFF), U'\u00A0');
  EXPECT_EQ(cp437::fromUnicode(U'\u20AC'), 0);  // the euro sign: not in the code page
}

TEST(CodePage, Utf8TextConvertsBothWaysOrSaysWhereItCannot) {
  std::string bytes, problem;
  ASSERT_TRUE(
      cp437::fromUtf8("Caf\xC3\xA9 Gr\xC3\xB6\xC3\x9F"
                      "e \xE2\x95\x90",
                      bytes, problem));
  EXPECT_EQ(bytes,
            "Caf\x82 Gr\x94\xE1"
            "e \xCD");
  EXPECT_EQ(cp437::toUtf8(bytes),
            "Caf\xC3\xA9 Gr\xC3\xB6\xC3\x9F"
            "e \xE2\x95\x90");
  const struct {
    const char* text;
    const char* problem;
  } bad[] = {
      {"5 \xE2\x82\xAC", "the character U+20AC at column 3 is not in code page 437"},
      {"Caf\xE9", "the byte E9h at column 4 is not UTF-8"},
      {"\xC0\xAF", "the byte C0h at column 1 is not UTF-8"},      // overlong "/"
      {"\xED\xA0\x80", "the byte EDh at column 1 is not UTF-8"},  // a surrogate
      {"ab\xE2\x95", "the byte E2h at column 3 is not UTF-8"},    // cut short
      {"\xF0\x9F\x98\x80", "the character U+1F600 at column 1 is not"},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(cp437::fromUtf8(c.text, bytes, problem)) << c.text;
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
  }
}

TEST(Printable, TerminalLinesQuoteControlCodesAndShowThePcsLettersInUtf8) {
  EXPECT_EQ(printableCp437("Caf\x82 \x1B]0;x\x07"), "Caf\xC3\xA9 \\x1B]0;x\\x07");
  // A host path in UTF-8 stays as it is beside the PC's text.
  EXPECT_EQ(printableMixed("/home/jos\xC3\xA9: Caf\x82\r"), "/home/jos\xC3\xA9: Caf\xC3\xA9\\x0D");
  EXPECT_EQ(printable("a\xC3\xA9\x1B"), "a\\xC3\\xA9\\x1B");
  EXPECT_EQ(printableCp437(std::string(300, 'x'), 10), std::string(10, 'x') + "...");
}

}  // namespace
