/*
 * Builds small program directories in a temporary folder and runs the launcher's checking, copying
 * and entry-file functions on them, then looks at the bytes, file types and links left on disk.
 * The fixture stages an installed directory and only names the per-user one, which refreshUserCopy
 * has to make. Calling install again stands for an upgrade, because it changes both contents and
 * file times. Most tests build up state step by step, so the order of their steps matters, and a
 * shared error string carries the text of the latest refusal.
 */
#include "launcher/program_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "launcher/entry_store.h"
#include "launcher/first_run.h"
#include "launcher/test_files.h"
#include "platform/dos/dos_fs.h"
#include "support/temp_dir.h"

namespace {

using launcher_test::readFile;
using launcher_test::writeFile;

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class ProgramDir : public ::testing::Test {
 protected:
  void SetUp() override {
    root = temp_.str();
    installed = root + "/installed";
    // Neither this directory nor its parent is created here, so the first refreshUserCopy must
    // make both.
    user = root + "/user/morvel";
    fs::create_directories(installed);
    install("build 1");
  }
  // A program directory whose executable carries a Settings record.
  void install(const std::string& build) {
    // The four settings bytes begin with zeros, so the string is built with an explicit length;
    // from the bare literal it would come out empty. The installed settings are thus 0, 0, 1, 1,
    // and the tests write other values to tell the user's from these.
    writeFile(installed + "/MV0192.EXE",
              "ELF " + build + " \x0AKADRIM" + std::string("\0\0\1\1", 4) + " end");
    // checkProgramDir compares this file's size with resourceFileSize, so filler of exactly that
    // length passes.
    writeFile(installed + "/MV0192.OVL", std::string(resourceFileSize, 'o'));
    writeFile(installed + "/MORVEL.DOC", "doc " + build);
    writeFile(installed + "/COMMAND.COM", "#!/bin/sh\n");
    // An install later than the copy: a time of its own, so the test needs no sleep.
    static long tick = 1000000;
    // The counter is static and runs on through all tests of the process: the first install is
    // stamped 1000010, the next 1000020. Whole seconds are needed because utimbuf holds nothing
    // finer.
    tick += 10;
    for (const char* name : launcher::kProgramFiles) {
      utimbuf t{tick, tick};
      utime((installed + "/" + name).c_str(), &t);
    }
  }
  support::TempDir temp_{"morvel-home"};
  std::string root, installed, user;
};

TEST_F(ProgramDir, MissingFilesAndAWrongSizedResourceFileAreRefused) {
  std::string error;
  EXPECT_TRUE(launcher::checkProgramDir(installed, error)) << error;
  EXPECT_FALSE(launcher::checkProgramDir(root + "/none", error));
  EXPECT_NE(error.find("does not exist"), std::string::npos);
  // One byte too few and one too many are both refused, so the size has to match exactly, and the
  // message gives the size found.
  for (uintmax_t size : {resourceFileSize - 1, resourceFileSize + 1}) {
    fs::resize_file(installed + "/MV0192.OVL", size);
    EXPECT_FALSE(launcher::checkProgramDir(installed, error));
    EXPECT_NE(error.find("MV0192.OVL has " + std::to_string(size)), std::string::npos) << error;
  }
  // The loop left the file one byte too long; with the size put back, the checks below depend only
  // on the files they change.
  fs::resize_file(installed + "/MV0192.OVL", resourceFileSize);
  // Only F8 needs the documentation; the menu reports it missing there.
  fs::remove(installed + "/MORVEL.DOC");
  EXPECT_TRUE(launcher::checkProgramDir(installed, error)) << error;
  ASSERT_TRUE(launcher::refreshUserCopy(installed, user, error)) << error;
  EXPECT_TRUE(launcher::checkProgramDir(user, error)) << error;
  // The name is free since the removal above; create_symlink would throw on an existing one. A
  // link to a device passes here, so the documentation need not be a regular file.
  fs::create_symlink("/dev/null", installed + "/MORVEL.DOC");
  EXPECT_TRUE(launcher::checkProgramDir(installed, error)) << error;
  // Unlike the documentation, this file is required, and the message must name it.
  fs::remove(installed + "/COMMAND.COM");
  EXPECT_FALSE(launcher::checkProgramDir(installed, error));
  EXPECT_NE(error.find("no COMMAND.COM"), std::string::npos) << error;
}

TEST_F(ProgramDir, UserCopyKeepsTheUsersDataAndSettingsAcrossAnUpgrade) {
  // The data file is copied only while the user has none: the first refresh brings it over, and
  // the one after the upgrade must leave "my entries" alone.
  writeFile(installed + "/MORVEL.DAT", "shipped entries");
  std::string error;
  ASSERT_TRUE(launcher::refreshUserCopy(installed, user, error)) << error;
  EXPECT_EQ(readFile(user + "/MORVEL.DOC"), "doc build 1");
  EXPECT_EQ(readFile(user + "/MORVEL.DAT"), "shipped entries");
  EXPECT_TRUE(launcher::checkProgramDir(user, error)) << error;

  // The user's own entries, backup and options.
  writeFile(user + "/MORVEL.DAT", "my entries");
  writeFile(user + "/MORVEL.BAK", "my backup");
  // Each byte differs from the installed 0, 0, 1, 1, so a setting that fell back to the installed
  // value would show.
  ASSERT_TRUE(launcher::writeSettingsBytes(user + "/MV0192.EXE", Bytes{1, 1, 0, 0}));

  // Nothing installed has changed: nothing is copied again.
  ASSERT_TRUE(launcher::refreshUserCopy(installed, user, error)) << error;
  EXPECT_EQ(launcher::readSettingsBytes(user + "/MV0192.EXE"), (Bytes{1, 1, 0, 0}));

  // This also puts 0, 0, 1, 1 back into the installed executable, so the refresh must join the new
  // build's bytes with the settings from the user's old copy.
  install("build 2");
  ASSERT_TRUE(launcher::refreshUserCopy(installed, user, error)) << error;
  EXPECT_EQ(readFile(user + "/MORVEL.DOC"), "doc build 2");
  std::string exe = readFile(user + "/MV0192.EXE");
  EXPECT_EQ(exe.rfind("ELF build 2", 0), 0u);
  EXPECT_EQ(launcher::readSettingsBytes(user + "/MV0192.EXE"), (Bytes{1, 1, 0, 0}));
  EXPECT_EQ(readFile(user + "/MORVEL.DAT"), "my entries");
  EXPECT_EQ(readFile(user + "/MORVEL.BAK"), "my backup");
  struct stat st {};
  ASSERT_EQ(stat((user + "/MV0192.EXE").c_str(), &st), 0);
  // The settings are kept inside the executable itself, so its owner must be able to write to the
  // copy.
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

// Links planted in the per-user copy are never written through, a copy that
// no longer matches the installed files is made again although the stamps
// still match, and new-file leftovers go.
TEST_F(ProgramDir, UserCopyIsWrittenWithoutFollowingLinksAndRepairedWhenItDiffers) {
  // The planted links point to this file outside the user's directory. A write that followed one
  // of them would change its text.
  const std::string victim = root + "/victim";
  struct Case {
    const char* name;
    std::function<void()> plant;
  } cases[] = {
      {"a link named FILE.new",
       [&] {
         // The links take the names of the new files before the refresh needs them, and the new
         // build makes it copy.
         for (const char* f : launcher::kProgramFiles)
           fs::create_symlink(victim, user + "/" + f + std::string(".new"));
         fs::create_symlink(victim, user + "/.installed.new");
         install("build 2");
       }},
      {"the stamps' file a link",
       [&] {
         // The real stamps' file has to go first, since create_symlink does not replace an
         // existing name.
         fs::remove(user + "/.installed");
         fs::create_symlink(victim, user + "/.installed");
         install("build 2");
       }},
      {"a copy changed in place", [&] { writeFile(user + "/MV0192.OVL", "short"); }},
      {"a copy that is a link",
       [&] {
         fs::remove(user + "/MORVEL.DOC");
         fs::create_symlink(victim, user + "/MORVEL.DOC");
       }},
      {"a copy of the right size",
       [&] {
         // Opening for both reading and writing keeps the contents. Only the byte at offset 2
         // changes, "#!/bin/sh" becoming "#!?bin/sh", so comparing sizes alone would miss it.
         std::fstream f(user + "/COMMAND.COM", std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(2);
         f.put('?');
       }},
      {"leftovers",
       [&] {
         for (const char* f : launcher::kProgramFiles)
           writeFile(user + "/" + f + std::string(".new"), "half");
         // Leftovers with more after ".new" must go too, even though nothing installed has changed
         // and every copy is still good.
         writeFile(user + "/MV0192.OVL.new-999999999-0", "half");
       }},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of build 1, since an earlier case may have left build 2
    // installed.
    fs::remove_all(user);
    install("build 1");
    std::string error;
    ASSERT_TRUE(launcher::refreshUserCopy(installed, user, error)) << error;
    // Written before the damage is planted, so every repair has to carry these settings over.
    ASSERT_TRUE(launcher::writeSettingsBytes(user + "/MV0192.EXE", Bytes{1, 0, 1, 0}));
    writeFile(victim, "victim");
    c.plant();
    ASSERT_TRUE(launcher::refreshUserCopy(installed, user, error)) << c.name << ": " << error;
    EXPECT_EQ(readFile(victim), "victim") << c.name;
    for (const char* f : launcher::kProgramFiles) {
      std::string copy = user + "/" + f;
      // symlink_status looks at the name itself. Following the link would find the victim, a
      // regular file, and let a link left in place pass.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copy))) << c.name << ", " << f;
      // The executable is left out because its settings rightly differ from the installed ones; it
      // is checked in two parts below.
      if (std::string(f) != "MV0192.EXE") {
        EXPECT_EQ(readFile(copy), readFile(installed + "/" + f)) << c.name << ", " << f;
      }
    }
    EXPECT_EQ(launcher::readSettingsBytes(user + "/MV0192.EXE"), (Bytes{1, 0, 1, 0})) << c.name;
    // "ELF build 1" is 11 characters long, so the comparison reaches just past the build number
    // and stops before the settings.
    EXPECT_EQ(readFile(user + "/MV0192.EXE").substr(0, 11),
              readFile(installed + "/MV0192.EXE").substr(0, 11))
        << c.name;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(user + "/.installed"))) << c.name;
    for (const auto& e : fs::directory_iterator(user)) {
      EXPECT_EQ(e.path().string().find(".new"), std::string::npos) << c.name << ": " << e.path();
    }
    // Once repaired, a start more leaves it as it is.
    struct stat before {
    }, after{};
    // A file renamed into place would bring another inode number, so an equal number shows that
    // this copy was not replaced.
    stat((user + "/MV0192.OVL").c_str(), &before);
    ASSERT_TRUE(launcher::refreshUserCopy(installed, user, error)) << c.name << ": " << error;
    stat((user + "/MV0192.OVL").c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino) << c.name;
  }
}

TEST_F(ProgramDir, FirstRunDataFileNamesHostProgramsByDosPathAndNeverOverwrites) {
  std::string bin = root + "/bin";
  fs::create_directories(bin);
  for (const char* name : {"nano", "htop", "notexec"}) {
    writeFile(bin + "/" + name, "#!/bin/sh\n");
    chmod((bin + "/" + name).c_str(), std::string(name) == "notexec" ? 0644 : 0755);
  }
  platform::PcConfig drives;
  platform::DosFileSystem dosFs(drives);
  // The first argument is a colon-separated search path, and a directory in it that does not exist
  // must do no harm.
  data::EntryTable t = launcher::firstRunEntries(bin + ":/nonexistent", dosFs);
  EXPECT_EQ(t[1].menuName.view(), "Text editor");
  EXPECT_EQ(t[1].fileName.str(), dosFs.toDos(bin + "/nano"));
  EXPECT_EQ(t[2].menuName.view(), "System monitor");
  // Entries are filled from index 1 without gaps: nano and htop take 1 and 2, and nothing else in
  // the path earns a third.
  EXPECT_TRUE(t[3].menuName.empty());
  // The menu adds .EXE and the DOS file system finds the host program under it.
  platform::DosPath p;
  ASSERT_EQ(dosFs.expand(t[1].fileName.str() + ".EXE", {}, p), 0);
  EXPECT_EQ(dosFs.lookup(p).host, bin + "/nano");

  std::string error;
  launcher::EntryFileStart start;
  ASSERT_TRUE(launcher::ensureEntryFile(installed, drives, error, start)) << error;
  EXPECT_EQ(start.kind, launcher::EntryFileStart::Kind::Written);
  // 10455 bytes are 85 records of 123 bytes.
  EXPECT_EQ(fs::file_size(installed + "/MORVEL.DAT"), 10455u);
  data::EntryTable loaded{};
  EXPECT_TRUE(launcher::readEntryFile(installed, loaded, error)) << error;

  // These 14 bytes are no whole table, yet the file stays: its presence alone decides, not whether
  // it can be read.
  writeFile(installed + "/MORVEL.DAT", "short and mine");
  ASSERT_TRUE(launcher::ensureEntryFile(installed, drives, error, start));
  EXPECT_EQ(start.kind, launcher::EntryFileStart::Kind::Existing);
  EXPECT_EQ(readFile(installed + "/MORVEL.DAT"), "short and mine");
}

// What an interrupted save left (no MORVEL.DAT, its copies) comes back; a
// starter file is written only when there is no copy at all, and never over
// a data file that another program makes at the same time.
TEST_F(ProgramDir, StartWithoutDataFileRestoresAWholeCopyAndNeverWritesOverOne) {
  // Filler of the full 10455 bytes passes as a whole copy, and its letter tells which of the two
  // was restored.
  const std::string oldTable(10455, 'o'), newTable(10455, 'n');
  struct Case {
    // The pointers borrow from the two strings above, which outlive the array.
    const char* backup;  // nullptr: no such file
    const char* newData;
    launcher::EntryFileStart::Kind kind;
    std::string dataFile;  // what MORVEL.DAT holds after
  } cases[] = {
      {oldTable.c_str(), newTable.c_str(), launcher::EntryFileStart::Kind::Restored, newTable},
      {oldTable.c_str(), nullptr, launcher::EntryFileStart::Kind::Restored, oldTable},
      {oldTable.c_str(), "cut short", launcher::EntryFileStart::Kind::Restored, oldTable},
      {"damaged", nullptr, launcher::EntryFileStart::Kind::NoWholeCopy, ""},
      {nullptr, "cut short", launcher::EntryFileStart::Kind::NoWholeCopy, ""},
  };
  platform::PcConfig drives;
  for (const Case& c : cases) {
    // Cut to nine characters, as a full table would put 10455 into the trace.
    SCOPED_TRACE(std::string(c.backup ? c.backup : "-").substr(0, 9) + " " +
                 std::string(c.newData ? c.newData : "-").substr(0, 9));
    // The data file restored by the case before would otherwise make this one end as Existing.
    for (const char* name : {"MORVEL.DAT", "MORVEL.BAK", "MORVEL.TMP"})
      fs::remove(installed + "/" + name);
    if (c.backup) writeFile(installed + "/MORVEL.BAK", c.backup);
    // MORVEL.TMP holds the newer save: when whole it wins over MORVEL.BAK, when cut short the
    // backup is used.
    if (c.newData) writeFile(installed + "/MORVEL.TMP", c.newData);
    std::string error;
    launcher::EntryFileStart start;
    // Finding no whole copy still returns true; only start.kind tells that no data file was made.
    ASSERT_TRUE(launcher::ensureEntryFile(installed, drives, error, start)) << error;
    EXPECT_EQ(start.kind, c.kind);
    EXPECT_EQ(readFile(installed + "/MORVEL.DAT"), c.dataFile);
    // Tells a missing data file from an empty one, which the comparison of contents alone might
    // not.
    EXPECT_EQ(fs::exists(installed + "/MORVEL.DAT"), !c.dataFile.empty());
    // The copies stay as they were.
    if (c.backup) {
      // Restoring must copy rather than rename, so that the source is still there afterwards.
      EXPECT_EQ(readFile(installed + "/MORVEL.BAK"), c.backup);
    }
    if (c.newData) {
      EXPECT_EQ(readFile(installed + "/MORVEL.TMP"), c.newData);
    }
    EXPECT_FALSE(launcher::describe(start, installed).empty());
  }

  // A data file made by another launcher or menu between the look and the
  // write stays: the starter file is only ever given a free name.
  fs::remove(installed + "/MORVEL.BAK");
  fs::remove(installed + "/MORVEL.TMP");
  // Starts as true so that the false expected below can only come from the call, which succeeds
  // even when it leaves an existing file alone.
  bool created = true;
  std::string error;
  writeFile(installed + "/MORVEL.DAT", oldTable);
  ASSERT_TRUE(launcher::createEntryFile(installed, data::EntryTable{}, created, error)) << error;
  EXPECT_FALSE(created);
  EXPECT_EQ(readFile(installed + "/MORVEL.DAT"), oldTable);
  size_t files = 0;
  // Each comparison adds 0 or 1. MORVEL.TMP was removed above, so anything counted here was left
  // by createEntryFile.
  for (auto& e : fs::directory_iterator(installed)) files += e.path().extension() == ".TMP";
  EXPECT_EQ(files, 0u) << "the starter's new file is gone";
}

// A program directory too long for the PC's drive table is refused by name,
// where it once failed as "DOS error 3" after the table overran its room.
TEST_F(ProgramDir, TooLongProgramDirectoryIsRefusedWithItsLength) {
  // Each step adds 201 characters until the path has at least 1900. Names of 200 characters are
  // within what the host's file systems usually take, so the directory can be made and the refusal
  // comes from the launcher.
  std::string deep = root;
  while (deep.size() < 1900) deep += "/" + std::string(200, 'd');
  fs::create_directories(deep);
  std::string error;
  EXPECT_FALSE(launcher::saveEntryFile(deep, data::EntryTable{}, error));
  EXPECT_NE(error.find("too long"), std::string::npos) << error;
  EXPECT_NE(error.find(std::to_string(deep.size())), std::string::npos) << error;
  // The refusal must come before anything is written.
  EXPECT_FALSE(fs::exists(deep + "/MORVEL.DAT"));
}

}  // namespace
