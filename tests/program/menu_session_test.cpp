// The menu program from start to hand-over, as the launcher runs it.
#include <gtest/gtest.h>

#include "runtime/init.h"
#include "runtime/leftovers.h"
#include "support/booted_pc.h"
#include "support/session_fixture.h"

namespace {

using session::Entry;
using session::Session;
namespace fs = std::filesystem;

constexpr uint32_t kHandover = 0x4F0;

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

// The Settings bytes of the copied executable, behind "\nKADRIM".
size_t settingsAt(const std::string& exe) {
  size_t at = exe.find(std::string("\nKADRIM"));
  return at == std::string::npos ? 0 : at + 7;
}

TEST(MenuSession, ChosenEntryIsHandedOverWithItsDirectoryCurrent) {
  struct Case {
    const char* file;
    std::vector<const char*> present;  // below the session folder
    const char* path;                  // handed over; "" for an error box
  } cases[] = {
      {"D:\\BIN\\TOOL", {"BIN/TOOL.COM", "BIN/TOOL.BAT"}, "D:\\BIN\\TOOL.COM"},
      {"D:\\BIN\\TOOL", {"BIN/TOOL.COM", "BIN/TOOL.EXE"}, "D:\\BIN\\TOOL.EXE"},
      {"d:\\bin\\tool.exe", {"bin/Tool.exe"}, "D:\\BIN\\TOOL.EXE"},
      {"D:\\BIN\\TOOL.TXT", {"BIN/TOOL.TXT"}, ""},
      {"D:\\BIN\\TOOL", {"BIN/OTHER.EXE"}, ""},
      {"D:\\NOWHERE\\TOOL.EXE", {}, ""},
  };
  for (const auto& c : cases) {
    Session s;
    for (const char* f : c.present) touch(s.dir / f);
    s.writeEntries({{1, Entry{"Tool", c.file, "-x \"a b\""}}});
    int status = s.run("0", "key a\nkey enter\n");
    if (*c.path) {
      EXPECT_EQ(status, 0) << c.file;
      EXPECT_EQ(s.stringAt(kHandover), c.path) << c.file;
      EXPECT_EQ(s.stringAt(kHandover + 4), "-x \"a b\"") << c.file;
      EXPECT_EQ(s.currentDirectory(), "D:\\BIN") << c.file;
      EXPECT_NE(s.word(kHandover), 0) << "the offset of a request is never 0";
    } else {
      // The error box waits for Enter; the script ends first.
      EXPECT_EQ(status, 3) << c.file;
    }
  }
}

TEST(MenuSession, BatchFileRunsThroughTheCommandProcessor) {
  Session s;
  touch(s.dir / "TOOLS/X.BAT");
  s.writeEntries({{43, Entry{"Batch", "D:\\TOOLS\\X.BAT", "A B"}}});
  // Record 43 is Menu Two's key a.
  ASSERT_EQ(s.run("0", "key tab\nkey a\nkey y\n"), 0);
  EXPECT_EQ(s.stringAt(kHandover), "D:\\PROG\\COMMAND.COM");
  EXPECT_EQ(s.stringAt(kHandover + 4), "/C D:\\TOOLS\\X.BAT A B");
  EXPECT_EQ(s.currentDirectory(), "D:\\TOOLS");
}

TEST(MenuSession, LowerHalfKeysAndExitLeavesTheOtherWords) {
  Session s;
  touch(s.dir / "P42.EXE");
  touch(s.dir / "P84.EXE");
  s.writeEntries(
      {{42, Entry{"Forty-two", "D:\\P42.EXE", ""}}, {84, Entry{"Eighty-four", "D:\\P84.EXE", ""}}});
  ASSERT_EQ(s.run("0", "key shift+u\nkey enter\n"), 0);
  EXPECT_EQ(s.stringAt(kHandover), "D:\\P42.EXE");
  ASSERT_EQ(s.run("0", "key tab\nkey shift+u\nkey enter\n"), 0);
  EXPECT_EQ(s.stringAt(kHandover), "D:\\P84.EXE");
  uint16_t words[3] = {s.word(kHandover + 2), s.word(kHandover + 4), s.word(kHandover + 6)};

  ASSERT_EQ(s.run("0", "key alt+x\nkey enter\n"), 0);
  EXPECT_EQ(s.word(kHandover), 0);
  EXPECT_EQ(s.word(kHandover + 2), words[0]);
  EXPECT_EQ(s.word(kHandover + 4), words[1]);
  EXPECT_EQ(s.word(kHandover + 6), words[2]);
}

TEST(MenuSession, WithoutVerifyNothingIsAsked) {
  Session s;
  touch(s.dir / "P.EXE");
  s.writeEntries({{1, Entry{"P", "D:\\P.EXE", ""}}});
  std::string exe = Session::read(s.prog() / "MV0192.EXE");
  size_t at = settingsAt(exe);
  ASSERT_GT(at, 0u);
  exe[at + 2] = 0;  // verify off
  std::ofstream(s.prog() / "MV0192.EXE", std::ios::binary) << exe;
  EXPECT_EQ(s.run("0", "key a\n"), 0);
  EXPECT_EQ(s.stringAt(kHandover), "D:\\P.EXE");
  EXPECT_EQ(s.run("0", "key alt+x\n"), 0);
  EXPECT_EQ(s.word(kHandover), 0);
}

TEST(MenuSession, SettingsChangedInARunAreInTheExecutableAfterIt) {
  Session s;
  s.writeEntries({});
  // Bit 13 forces grey-scale; Alt-A switches to the arrow pointer.
  ASSERT_EQ(s.run("8192", "key alt+a\nkey alt+x\nkey enter\n"), 0);
  std::string exe = Session::read(s.prog() / "MV0192.EXE");
  size_t at = settingsAt(exe);
  ASSERT_GT(at, 0u);
  EXPECT_EQ(exe[at + 0], 1) << "mono";
  EXPECT_EQ(exe[at + 1], 1) << "arrow pointer";
  EXPECT_EQ(exe[at + 2], 1) << "verify";
  EXPECT_EQ(exe[at + 3], 1) << "opening screen";
  EXPECT_TRUE(fs::status(s.prog() / "MV0192.EXE").permissions() != fs::perms::none);
  // The patched program still starts.
  EXPECT_EQ(s.run("0", "key alt+x\nkey enter\n"), 0);
}

TEST(MenuSession, LaunchersErrorIsShownAndTheBoxLeavesNoTrace) {
  Session plain, withError;
  for (Session* s : {&plain, &withError})
    s->writeEntries({{1, Entry{"Editor", "D:\\E.EXE", ""}}, {30, Entry{"Lower", "D:\\L.EXE", ""}}});
  ASSERT_EQ(plain.run("0", "canvas " + (plain.dir / "c.pgm").string() + "\n", "MORVEL_PC=mouse=no"),
            3);
  ASSERT_EQ(withError.run("2", "key enter\ncanvas " + (withError.dir / "c.pgm").string() + "\n",
                          "MORVEL_PC=mouse=no"),
            3);
  std::string a = Session::read(plain.dir / "c.pgm"), b = Session::read(withError.dir / "c.pgm");
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the canvas after the error box differs from the one without it";
}

}  // namespace

namespace {

// The menu started by hand finds no MORVEL.DAT but its backup: it shows the
// backup's entries (and says so), where it once showed empty menus and the
// next F2 erased the backup. What killed writes left behind goes.
TEST(MenuSession, StartWithoutDataFileShowsTheBackupAndClearsLeftovers) {
  Session s;
  touch(s.dir / "P.EXE");
  s.writeEntries({{1, Entry{"Program", "D:\\P.EXE", ""}}});
  fs::rename(s.prog() / "MORVEL.DAT", s.prog() / "MORVEL.BAK");
  const std::string backup = Session::read(s.prog() / "MORVEL.BAK");
  for (const char* left : {"MV0192.EXE.a1B2c3", "MV12AB34.TMP"}) {
    touch(s.prog() / left);
    fs::last_write_time(s.prog() / left, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  EXPECT_EQ(s.run("0", "key a\nkey enter\n"), 0);
  EXPECT_EQ(s.stringAt(kHandover), "D:\\P.EXE");
  EXPECT_NE(Session::read(s.dir / "err.txt").find("restored it from MORVEL.BAK"),
            std::string::npos);
  EXPECT_EQ(Session::read(s.prog() / "MORVEL.DAT"), backup);
  EXPECT_EQ(Session::read(s.prog() / "MORVEL.BAK"), backup);
  EXPECT_FALSE(fs::exists(s.prog() / "MV0192.EXE.a1B2c3"));
  EXPECT_FALSE(fs::exists(s.prog() / "MV12AB34.TMP"));
}

}  // namespace

namespace {

// A menu that starts on a program directory where another works says so in
// the error box (its beep is the one sound); its saves and the other's are
// then told apart (see tests/data).
TEST(MenuSession, SecondMenuOnADirectoryInUseSaysSoAtStart) {
  for (bool another : {false, true}) {
    SCOPED_TRACE(another ? "another menu there" : "alone");
    Session s;
    s.writeEntries({{1, Entry{"Editor", "D:\\E.EXE", ""}}});
    std::unique_ptr<support::BootedPc> other;
    if (another) {
      platform::PcConfig cfg;
      cfg.driveRoot[3] = s.prog().string();
      other = std::make_unique<support::BootedPc>(cfg);
      runtime::initRuntime();
      bool others = true;
      ASSERT_EQ(runtime::markFolderInUse("D:\\", others), 0);
      EXPECT_FALSE(others);
    }
    const std::string sounds = (s.dir / "sounds.txt").string();
    ASSERT_EQ(s.run("0", "sounds " + sounds + "\n" + (another ? "key enter\n" : "") +
                             "key alt+x\nkey enter\n"),
              0);
    EXPECT_EQ(Session::read(sounds).find("1500 ") != std::string::npos, another)
        << Session::read(sounds);
  }
}

}  // namespace
