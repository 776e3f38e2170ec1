#include "launcher/program_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "launcher/entry_store.h"
#include "launcher/first_run.h"
#include "launcher/test_files.h"
#include "platform/dos/dos_fs.h"

namespace {

using launcher_test::readFile;
using launcher_test::writeFile;

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class ProgramDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/morvel-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    installed = root + "/installed";
    user = root + "/user/morvel";
    fs::create_directories(installed);
    install("build 1");
  }
  void TearDown() override { fs::remove_all(root); }
  // A program directory whose executable carries a Settings record.
  void install(const std::string& build) {
    writeFile(installed + "/MV0192.EXE",
              "ELF " + build + " \x0AKADRIM" + std::string("\0\0\1\1", 4) + " end");
    writeFile(installed + "/MV0192.OVL", std::string(resourceFileSize, 'o'));
    writeFile(installed + "/MORVEL.DOC", "doc " + build);
    writeFile(installed + "/COMMAND.COM", "#!/bin/sh\n");
    // An install later than the copy: a time of its own, so the test needs no sleep.
    static long tick = 1000000;
    tick += 10;
    for (const char* name : launcher::kProgramFiles) {
      utimbuf t{tick, tick};
      utime((installed + "/" + name).c_str(), &t);
    }
  }
  std::string root, installed, user;
};

TEST_F(ProgramDir, MissingFilesAndAWrongSizedResourceFileAreRefused) {
  std::string error;
  EXPECT_TRUE(launcher::checkProgramDir(installed, error)) << error;
  EXPECT_FALSE(launcher::checkProgramDir(root + "/none", error));
  EXPECT_NE(error.find("does not exist"), std::string::npos);
  for (uintmax_t size : {resourceFileSize - 1, resourceFileSize + 1}) {
    fs::resize_file(installed + "/MV0192.OVL", size);
    EXPECT_FALSE(launcher::checkProgramDir(installed, error));
    EXPECT_NE(error.find("MV0192.OVL has " + std::to_string(size)), std::string::npos) << error;
  }
  fs::remove(installed + "/COMMAND.COM");
  EXPECT_FALSE(launcher::checkProgramDir(installed, error));
  EXPECT_NE(error.find("no COMMAND.COM"), std::string::npos) << error;
}

TEST_F(ProgramDir, UserCopyKeepsTheUsersDataAndSettingsAcrossAnUpgrade) {
  writeFile(installed + "/MORVEL.DAT", "shipped entries");
  std::string error;
  ASSERT_TRUE(launcher::refreshUserCopy(installed, user, error)) << error;
  EXPECT_EQ(readFile(user + "/MORVEL.DOC"), "doc build 1");
  EXPECT_EQ(readFile(user + "/MORVEL.DAT"), "shipped entries");
  EXPECT_TRUE(launcher::checkProgramDir(user, error)) << error;

  // The user's own entries, backup and options.
  writeFile(user + "/MORVEL.DAT", "my entries");
  writeFile(user + "/MORVEL.BAK", "my backup");
  ASSERT_TRUE(launcher::writeSettingsBytes(user + "/MV0192.EXE", Bytes{1, 1, 0, 0}));

  // Nothing installed has changed: nothing is copied again.
  ASSERT_TRUE(launcher::refreshUserCopy(installed, user, error)) << error;
  EXPECT_EQ(launcher::readSettingsBytes(user + "/MV0192.EXE"), (Bytes{1, 1, 0, 0}));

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
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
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
  data::EntryTable t = launcher::firstRunEntries(bin + ":/nonexistent", dosFs);
  EXPECT_EQ(t[1].menuName.view(), "Text editor");
  EXPECT_EQ(t[1].fileName.str(), dosFs.toDos(bin + "/nano"));
  EXPECT_EQ(t[2].menuName.view(), "System monitor");
  EXPECT_TRUE(t[3].menuName.empty());
  // The menu adds .EXE and the DOS file system finds the host program under it.
  platform::DosPath p;
  ASSERT_EQ(dosFs.expand(t[1].fileName.str() + ".EXE", {}, p), 0);
  EXPECT_EQ(dosFs.lookup(p).host, bin + "/nano");

  std::string error;
  bool written = false;
  ASSERT_TRUE(launcher::ensureEntryFile(installed, drives, error, written)) << error;
  EXPECT_TRUE(written);
  EXPECT_EQ(fs::file_size(installed + "/MORVEL.DAT"), 10455u);
  data::EntryTable loaded{};
  EXPECT_TRUE(launcher::readEntryFile(installed, loaded, error)) << error;

  writeFile(installed + "/MORVEL.DAT", "short and mine");
  ASSERT_TRUE(launcher::ensureEntryFile(installed, drives, error, written));
  EXPECT_FALSE(written);
  EXPECT_EQ(readFile(installed + "/MORVEL.DAT"), "short and mine");
}

}  // namespace
