/*
 * Checks how ScriptRunner turns script text into actions, without playing them. Text is read line
 * by line into sections divided by dashes, each with its list of actions and an optional clock
 * value. A bad line makes the parse fail with a message that names the script, the line and the
 * reason. The later tests pin down the exact actions, so they depend on the number of events each
 * command expands to.
 */
#include <gtest/gtest.h>

#include "platform/host/headless/script_runner.h"

namespace platform {
namespace {

using Kind = ScriptAction::Kind;

TEST(ScriptParse, RefusesBadLinesNamingTheLine) {
  const struct {
    const char* text;
    int line;
    const char* why;
  } cases[] = {
      {"kez a\n", 1, "unknown command \"kez\""},
      {"# setup\n\nkey f13\n", 3, "unknown key \"f13\""},
      {"key a b\n", 1, "too many arguments"},
      {"down shift+a\n", 1, "unknown key"},
      {"up\n", 1, "missing argument"},
      {"move 720 0\n", 1, "X 0-719 and Y 0-479"},
      {"move 0 480\n", 1, "X 0-719 and Y 0-479"},
      {"move 1\n", 1, "missing argument"},
      {"move 1 2 3\n", 1, "too many arguments"},
      {"press middle\n", 1, "left or right"},
      {"click left 5\n", 1, "both X and Y"},
      {"click right 1 x\n", 1, "X 0-719"},
      {"wait -1\n", 1, "number of ticks"},
      {"wait 1000000000\n", 1, "number of ticks"},
      {"wait\n", 1, "missing argument"},
      {"shot\n", 1, "missing file name"},
      {"canvas # no name\n", 1, "missing file name"},
      {"quit now\n", 1, "too many arguments"},
      {"close window\n", 1, "too many arguments"},
      {"type 5 \xE2\x82\xAC\n", 1, "cannot type U+20AC"},
      {"type\n", 1, "missing argument"},
      {"key a\r\n---\r\nkey b\r\npress\r\n", 4, "missing argument"},
      {"KEY a\n", 1, "unknown command"},
      {"clock\n", 1, "ticks since midnight"},
      {"pc drive.D=/srv\n", 1, "pc: give the options"},
      {"pc adapter=tga\n", 1, "adapter"},
      {"clock 1573040\n", 1, "ticks since midnight"},
      {"expect 12ab\n", 1, "16 hexadecimal digits"},
      {"expect 0123456789abcdeg\n", 1, "16 hexadecimal digits"},
      {"scan\n", 1, "missing argument"},
      {"scan 1E 9E\n", 1, "an E0 prefix and its key"},
      {"scan 1G\n", 1, "no byte in hexadecimal"},
      {"scan 10 char 0\n", 1, "1-255"},
      {"scan E0 10 20\n", 1, "one or two bytes"},
  };
  for (const auto& c : cases) {
    // A new runner for each case, so nothing from a refused script can affect the next.
    ScriptRunner script;
    std::string error;
    EXPECT_FALSE(script.parseText(c.text, "t.script", error)) << c.text;
    EXPECT_NE(error.find("t.script line " + std::to_string(c.line) + ": "), std::string::npos)
        << c.text << " -> " << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(ScriptParse, AMissingScriptFileIsAnError) {
  ScriptRunner script;
  std::string error;
  EXPECT_FALSE(script.parse("/nonexistent/dir/x.script", error));
  EXPECT_NE(error.find("cannot read the input script /nonexistent/dir/x.script"), std::string::npos)
      << error;
  // A directory exists and can even be opened for reading on Linux, so it needs a refusal of its
  // own.
  EXPECT_FALSE(script.parse("/", error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// A click with a position is a move, a press and a release; without one the move is left out. A
// "#" starts a comment after "key" but is ordinary text after "type".
TEST(ScriptParse, CommandsBecomeOneActionPerHardwareEvent) {
  ScriptRunner script;
  std::string error;
  ASSERT_TRUE(
      script.parseText("  key enter   # confirm\n"
                       "click left 10 20\n"
                       "click right\n"
                       "type a # b\n"
                       "shot  out  dir/pic#1.png  # the menu\n"
                       "wait 0\n"
                       "close\n",
                       "t", error))
      << error;
  const std::vector<ScriptAction>& a = script.section(0);
  std::vector<Kind> kinds;
  for (const ScriptAction& x : a) kinds.push_back(x.kind);
  std::vector<Kind> expected = {Kind::Key,    Kind::Key,    Kind::Move,  Kind::Button,
                                Kind::Button, Kind::Button, Kind::Button};
  // "a # b": a, blank, Shift+3, blank, b.
  expected.insert(expected.end(), 12, Kind::Key);
  expected.push_back(Kind::Shot);
  expected.push_back(Kind::Wait);
  expected.push_back(Kind::Close);
  // Must stop the test on a mismatch, as the fixed indices below rely on this exact list.
  ASSERT_EQ(kinds, expected);
  EXPECT_EQ(a[2].x, 10);
  EXPECT_EQ(a[2].y, 20);
  EXPECT_TRUE(a[3].down);
  EXPECT_FALSE(a[4].down);
  EXPECT_EQ(a[5].button, 1);
  // Typed text starts at index 7. The letter a takes 7 and 8, the blank 9 and 10, so 11 is Shift
  // going down and 12 the 3 key that gives "#".
  EXPECT_EQ(a[11].bytes, (ScanBytes{0x2A}));
  EXPECT_EQ(a[12].bytes, (ScanBytes{0x04}));
  // The name keeps its inner double blank and the "#" within it. The comment begins at the "#"
  // that follows a blank, and the blanks before that are dropped.
  EXPECT_EQ(a[19].file, "out  dir/pic#1.png");
  EXPECT_EQ(a[19].line, 5);
}

// A clock line sets a value of its section and adds no action, so four lines give three actions. A
// scan without "char" has character 0.
TEST(ScriptParse, ARecordingsOwnLinesKeepWhatTheProgramGot) {
  ScriptRunner script;
  std::string error;
  ASSERT_TRUE(
      script.parseText("clock 905000\nscan E0 1D\nscan 10 char 97\nexpect "
                       "00ff00ff00ff00fF\n---\nkey a\n---\nclock 0\n",
                       "t", error))
      << error;
  EXPECT_EQ(script.sectionClock(0), 905000);
  EXPECT_EQ(script.sectionClock(1), -1);  // a hand-written section plays as ever
  // 0 is a valid clock value, which is why a section without a clock reports -1 instead.
  EXPECT_EQ(script.sectionClock(2), 0);
  const std::vector<ScriptAction>& a = script.section(0);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].bytes, (ScanBytes{0xE0, 0x1D}));
  EXPECT_EQ(a[0].character, 0);
  EXPECT_EQ(a[1].bytes, (ScanBytes{0x10}));
  EXPECT_EQ(a[1].character, 'a');
  EXPECT_EQ(a[2].kind, Kind::Expect);
  // Hexadecimal digits may be of either case: the text ends in "fF".
  EXPECT_EQ(a[2].digest, 0x00ff00ff00ff00ffull);
}

// Three dividers make four sections, even where nothing lies between them or after the last.
// Blanks around the dashes do not matter, nor does a missing final line break.
TEST(ScriptParse, DashLinesDivideRunSections) {
  ScriptRunner script;
  std::string error;
  ASSERT_TRUE(script.parseText("key a\n---\n  ---  \ntype AB\n---", "t", error)) << error;
  ASSERT_EQ(script.sectionCount(), 4u);
  EXPECT_EQ(script.section(0).size(), 2u);
  EXPECT_EQ(script.section(1).size(), 0u);
  // Eight events for "AB": Shift down, key down, key up and Shift up, for each letter separately.
  EXPECT_EQ(script.section(2).size(), 8u);
  EXPECT_EQ(script.section(3).size(), 0u);
}

}  // namespace
}  // namespace platform
