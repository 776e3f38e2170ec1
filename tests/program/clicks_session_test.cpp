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
      "click left 110 28\nclick left 505 420\nkey y\n",                // an empty entry first
      "click left 110 66\nmove 300 300\nclick left 505 420\nkey y\n",  // a named one, moved off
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
