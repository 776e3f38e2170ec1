// A close request (the window's close button; `close` in a script) from
// every screen: the screen is left as Escape leaves it and the main screen
// asks "Exit Morvel ?"; a second request forces the close and saves first.
#include <gtest/gtest.h>

#include "support/session_fixture.h"

namespace {

using session::Entry;
using session::Session;

constexpr uint32_t kHandover = 0x4F0;

// The pixels of canvas lines 163 to 349, columns 140 to 500: where the
// question box stands on the main screen.
std::string boxRegion(const std::string& pgm) {
  const size_t header = pgm.find("15\n") + 3;
  std::string out;
  for (size_t y = 163; y < 350; ++y) out += pgm.substr(header + y * 640 + 140, 361);
  return out;
}

TEST(CloseSession, EveryScreenIsLeftAndTheMainScreenAsksToExit) {
  Session reference;
  reference.writeEntries({{1, Entry{"Named", "", ""}}});
  ASSERT_EQ(reference.run("0", "key alt+x\ncanvas q.pgm\n", "timeout 60"), 3);
  const std::string question = boxRegion(Session::read(reference.dir / "q.pgm"));
  ASSERT_GT(question.size(), 60000u);
  const struct {
    const char* screen;
    const char* keys;
  } cases[] = {
      {"main screen", ""},
      {"Menu Two", "key tab\n"},
      {"documentation viewer", "key f8\nkey pgdn\n"},
      {"task screen", "key alt+t\n"},
      {"help", "key f1\n"},
      {"About", "key f9\n"},
      {"About's question", "key f9\nkey ctrl+enter\n"},
      {"entry editor", "key alt+e\n"},
      {"entry form", "key alt+e\nkey a\n"},
      {"error box", "key a\n"},  // an entry without a file name
      {"reset dialog", "key f7\n"},
      {"blank screen", "key f6\n"},
      {"DOS screen", "key f5\n"},
      {"the question itself", "key alt+x\n"},
  };
  for (const auto& c : cases) {
    // The request comes while the screen waits, or at the very poll where a
    // dump was taken.
    for (const char* before : {"", "canvas before.pgm\n"}) {
      Session s;
      s.writeEntries({{1, Entry{"Named", "", ""}}});
      const std::string script = c.keys + std::string(before) + "close\ncanvas q.pgm\nkey y\n";
      EXPECT_EQ(s.run("0", script, "timeout 60"), 0) << c.screen << " " << before;
      EXPECT_EQ(s.word(kHandover), 0) << c.screen << " " << before;
      EXPECT_TRUE(boxRegion(Session::read(s.dir / "q.pgm")) == question)
          << c.screen << " " << before;
    }
  }
}

TEST(CloseSession, NoKeepsTheProgramAndChangedEntriesAreOfferedToBeSaved) {
  Session s;
  s.writeEntries({});
  const std::string edit = "key alt+e\nkey h\nkey up\ntype Hello\nkey ins\n";
  // No to the question; later Yes, and Yes to saving.
  EXPECT_EQ(s.run("0", edit + "close\nkey n\nwait 50\nclose\nkey y\nkey y\n", "timeout 60"), 0);
  EXPECT_EQ(s.word(kHandover), 0);
  const std::string data = Session::read(s.prog() / "MORVEL.DAT");
  ASSERT_EQ(data.size(), 85u * 123u);
  EXPECT_EQ(data.substr(7 * 123 + 92, 6), "\x05Hello");
}

// A second request while the first is answered, or at once after it, saves
// the changed entries with the usual safe save and ends as Exit does.
TEST(CloseSession, ASecondRequestSavesChangedEntriesAndEnds) {
  const std::string edit = "key alt+e\nkey h\nkey up\ntype Hello\nkey ins\n";
  for (const char* how : {"close\nclose\n", "close\nwait 5\nclose\n", "key f8\nclose\nclose\n",
                          "close\nkey n\nclose\n"}) {
    Session s;
    s.writeEntries({{1, Entry{"Old", "", ""}}});
    EXPECT_EQ(s.run("0", edit + how, "timeout 60"), 0) << how;
    EXPECT_EQ(s.word(kHandover), 0) << how;
    const std::string data = Session::read(s.prog() / "MORVEL.DAT");
    ASSERT_EQ(data.size(), 85u * 123u) << how;
    EXPECT_EQ(data.substr(7 * 123 + 92, 6), "\x05Hello") << how;
    EXPECT_EQ(data.substr(0, 4), "\x03Old") << how;
    EXPECT_EQ(Session::read(s.prog() / "MORVEL.BAK").substr(0, 4), "\x03Old") << how;
  }
}

}  // namespace
