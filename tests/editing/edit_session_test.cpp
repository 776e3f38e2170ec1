// An entry edited in the running program, then the program left with Alt-X:
// the unsaved edit is offered for saving.
#include <gtest/gtest.h>

#include <string>

#include "support/session_fixture.h"

namespace {

using session::Entry;
using session::Session;

// The menu name of record `record` in a data file's bytes; "" when absent.
std::string nameIn(const std::string& data, int record) {
  const size_t at = size_t(record - 1) * 123;
  if (data.size() < at + 21) return "";
  return data.substr(at + 1, uint8_t(data[at]));
}

const char kEdit[] =
    "key alt+e\n"
    "key b\n"
    "key end\n"
    "type  two\n"
    "key ins\n"
    "key alt+x\n"
    "canvas exit.pgm\n"
    "key enter\n"
    "canvas save.pgm\n";

TEST(EditSession, LeavingAfterAnEditOffersToSaveIt) {
  struct Case {
    const char* answer;
    int status;
    const char* stored;
  } cases[] = {
      {"key enter\n", 0, "Second two"},
      {"key n\n", 0, "Second"},
      {"", 3, "Second"},  // the save question still waits
  };
  for (const Case& c : cases) {
    Session s;
    s.writeEntries({{1, Entry{"First", "D:\\A.EXE", ""}}, {2, Entry{"Second", "D:\\B.EXE", ""}}});
    EXPECT_EQ(s.run("0", std::string(kEdit) + c.answer), c.status) << c.answer;
    EXPECT_EQ(nameIn(Session::read(s.prog() / "MORVEL.DAT"), 2), c.stored) << c.answer;
    EXPECT_EQ(nameIn(Session::read(s.prog() / "MORVEL.DAT"), 1), "First") << c.answer;
    const std::string exitBox = Session::read(s.dir / "exit.pgm");
    const std::string saveBox = Session::read(s.dir / "save.pgm");
    ASSERT_FALSE(exitBox.empty());
    EXPECT_NE(exitBox, saveBox) << "no second question after Exit";
  }
}

TEST(EditSession, LeavingWithoutAnEditAsksNothingMore) {
  Session s;
  s.writeEntries({{1, Entry{"First", "D:\\A.EXE", ""}}});
  EXPECT_EQ(s.run("0", "key alt+e\nkey a\nkey esc\nkey alt+x\nkey enter\n"), 0);
}

}  // namespace
