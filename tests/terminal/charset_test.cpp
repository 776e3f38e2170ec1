// Whether the terminal takes UTF-8: the locale's names, and the terminal's
// answer among the keys typed meanwhile.
#include "platform/host/terminal/charset.h"

#include <gtest/gtest.h>

namespace platform::term {
namespace {

TEST(TerminalCharset, TheLocaleNamesUtf8OrNot) {
  const struct {
    const char *all, *ctype, *lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, "en_GB.UTF-8", true},
      {nullptr, nullptr, "C.utf8", true},
      {"", "", "de_DE.utf-8", true},
      {"C", nullptr, "en_GB.UTF-8", false},  // LC_ALL first
      {nullptr, "POSIX", "en_GB.UTF-8", false},
      {nullptr, nullptr, "en_GB.ISO-8859-1", false},
      {nullptr, nullptr, nullptr, false},  // LANG unset
  };
  for (const auto& c : cases) {
    EXPECT_EQ(localeIsUtf8(c.all, c.ctype, c.lang), c.utf8)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(TerminalCharset, TheAnswerIsFoundAmongKeysAndTheKeysKept) {
  const struct {
    const char* bytes;
    int answer;
    const char* rest;
  } cases[] = {
      {"\033[12;2R", 1, ""},        {"\033[1;3R", 0, ""},
      {"ab\033[5;2Rcd", 1, "abcd"}, {"\033[A\033[1;2R", 1, "\033[A"},  // an arrow key before it
      {"\033[1;", -1, "\033[1;"},                                      // not whole yet
      {"\033[;2R", -1, "\033[;2R"}, {"x", -1, "x"},
  };
  for (const auto& c : cases) {
    std::string rest;
    EXPECT_EQ(utf8Answer(c.bytes, rest), c.answer) << c.bytes + 1;
    EXPECT_EQ(rest, c.rest) << c.bytes + 1;
  }
}

}  // namespace
}  // namespace platform::term
