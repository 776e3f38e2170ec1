// Whole sessions driven by the mouse, as a new user clicks through the menu.
#include <gtest/gtest.h>

#include "support/session_fixture.h"

namespace {

using session::Entry;
using session::Session;

constexpr uint32_t kHandover = 0x4F0;

// Each script's second click is on the Exit button; the question is answered
// with y. A click that the menu swallowed leaves the script waiting (status 3).
TEST(ClickSession, EveryClickOfAScriptReachesTheMenu) {
  const char* scripts[] = {
      "click left 110 28\nclick left 505 420\nkey y\n",  // an empty entry first
      // A named one without a file, moved off: its error box, closed with Enter.
      "click left 110 66\nmove 300 300\nkey enter\nclick left 505 420\nkey y\n",
      "move 110 28\nclick left\nmove 505 420\nclick left\nkey y\n",
      "click left 110 440\nclick left 110 28\nclick left 505 420\nkey y\n",  // Menu Two first
  };
  for (const char* script : scripts) {
    Session s;
    s.writeEntries({{2, Entry{"Named", "", ""}}});
    EXPECT_EQ(s.run("0", script), 0) << script;
    EXPECT_EQ(s.word(kHandover), 0) << script;
  }
}

}  // namespace

namespace {

// A click with a position on the Tasks button opens the task screen whatever
// the tick the script reaches it in, and after a dump as well: the screen is
// the one Alt-T opens.
TEST(ClickSession, AClickWithAPositionIsSeenInEveryTickPhase) {
  Session reference;
  ASSERT_EQ(reference.run("0", "move 500 340\nkey alt+t\ncanvas tasks.pgm\n", "timeout 60"), 3);
  const std::string tasks = Session::read(reference.dir / "tasks.pgm");
  ASSERT_GT(tasks.size(), 640u * 768u);
  std::vector<std::string> scripts;
  for (int n = 0; n < 10; ++n) scripts.push_back("wait " + std::to_string(n) + "\n");
  scripts.push_back("shot menu.png\n");
  scripts.push_back("move 100 100\nshot menu.png\n");
  for (const std::string& before : scripts) {
    Session s;
    EXPECT_EQ(s.run("0", before + "click left 500 340\ncanvas after.pgm\n", "timeout 60"), 3);
    EXPECT_TRUE(Session::read(s.dir / "after.pgm") == tasks) << before;
  }
}

}  // namespace

namespace {

// A dump waits until the program is at rest: after Yes to the About screen's
// question (typed or clicked) the shot shows the menu again, not the
// question; after an edit and F2 the data file is saved before the script
// ends.
TEST(ClickSession, DumpsWaitUntilTheOperationIsDone) {
  Session reference;
  ASSERT_EQ(reference.run("0", "canvas menu.pgm\n", "timeout 60"), 3);
  const std::string menu = Session::read(reference.dir / "menu.pgm");
  ASSERT_GT(menu.size(), 640u * 768u);
  for (const char* yes : {"key y\n", "click left 410 427\n"}) {
    Session s;
    EXPECT_EQ(s.run("0", std::string("key f9\nkey ctrl+enter\n") + yes + "canvas after.pgm\n",
                    "timeout 60"),
              3);
    EXPECT_TRUE(Session::read(s.dir / "after.pgm") == menu) << yes;
  }
  Session s;
  s.writeEntries({});
  EXPECT_EQ(s.run("0", "key alt+e\nkey h\nkey up\ntype Hello\nkey ins\nkey f2\nshot end.png\n",
                  "timeout 60"),
            3);
  const std::string data = Session::read(s.prog() / "MORVEL.DAT");
  ASSERT_EQ(data.size(), 85u * 123u);
  const size_t parameter = 7 * 123 + 92;  // record 8, entry h
  EXPECT_EQ(data.substr(parameter, 6), "\x05Hello");
  EXPECT_GT(Session::read(s.dir / "end.png").size(), 0u);
}

}  // namespace

namespace {

// Each command does what the one before it asked for first: the key before
// quit is taken, a move after a click leaves the click chosen, and a click
// after F8 lands in the viewer (its Enter field, bottom left), not on the
// menu before it. Each script ends through Exit and its question's y.
TEST(ClickSession, ACommandActsAfterWhatTheOneBeforeAskedFor) {
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      {"the key before quit", "click left 505 420\nkey y\nquit\n"},
      {"a move after a click", "click left 505 420\nmove 300 300\nkey y\n"},
      {"a move after a click and a wait", "click left 505 420\nwait 1\nmove 300 300\nkey y\n"},
      {"a click after F8", "key f8\nclick left 40 392\nkey alt+x\nkey y\n"},
      {"a move after F8", "key f8\nmove 40 392\nclick left\nkey alt+x\nkey y\n"},
      {"a click after F8 and a wait", "key f8\nwait 1\nclick left 40 392\nkey alt+x\nkey y\n"},
  };
  for (const auto& c : cases) {
    Session s;
    EXPECT_EQ(s.run("0", c.script), 0) << c.name;
  }
}

}  // namespace
