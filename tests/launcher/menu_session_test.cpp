// A whole session through the launcher with the staged menu program, driven
// headless by one script whose run sections are the menu's starts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "launcher/entry_store.h"
#include "launcher/handover.h"
#include "launcher/program_dir.h"
#include "launcher/test_files.h"
#include "platform/dos/dos_fs.h"
#include "platform/image/pc_image.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using launcher_test::readFile;
using launcher_test::writeFile;

namespace fs = std::filesystem;

class MenuSession : public ::testing::Test {
 protected:
  void SetUp() override {
    root = temp.str();
    home = root + "/home";
    work = root + "/work";
    for (const std::string& d : {home, work, root + "/run"}) fs::create_directories(d);
    for (const char* name : launcher::kProgramFiles) {
      fs::copy_file(std::string(MORVEL_DIST_DIR) + "/" + name, home + "/" + name);
    }
    // No questions before running and exiting.
    ASSERT_TRUE(launcher::writeSettingsBytes(home + "/MV0192.EXE", {0, 0, 0, 0}));
  }

  // Whether the staged menu draws its menu and takes Alt-X: it must end with
  // 0 and leave 0 in the hand-over word.
  bool menuTakesKeys() {
    writeFile(root + "/probe", "key alt+x\n");
    std::string image = root + "/probe.img";
    support::ProcessRequest request;
    request.argv = {home + "/MV0192.EXE", "0"};
    request.env = {{"MORVEL_HOST", "headless"},
                   {"MORVEL_SCRIPT", root + "/probe"},
                   {"MORVEL_PC_IMAGE", image}};
    const support::ProcessResult run = support::runProcess(request);
    std::string error;
    auto pc = platform::PcImage::open(image, error);
    return run.status == 0 && pc && pc->memory()[handover::kAreaAddress] == 0 &&
           pc->memory()[handover::kAreaAddress + 1] == 0;
  }
  // The launcher on the staged program directory, driven by root/script.
  support::ProcessResult runLauncher() {
    support::ProcessRequest request;
    request.argv = {std::string(MORVEL_DIST_DIR) + "/morvel", "--home", home};
    request.env = {{"MORVEL_HOST", "headless"},
                   {"MORVEL_SCRIPT", root + "/script"},
                   {"XDG_RUNTIME_DIR", root + "/run"}};
    request.timeout = std::chrono::seconds(120);
    return support::runProcess(request);
  }
  support::TempDir temp{"morvel-menu"};
  std::string root, home, work;
};

TEST_F(MenuSession, EntryRunsInItsFolderThenAltXEndsTheLauncher) {
  // The whole session needs a menu that works: a broken one fails here.
  ASSERT_TRUE(menuTakesKeys()) << "the staged MV0192.EXE does not end on Alt-X with the word 0";
  writeFile(work + "/writer",
            "#!/bin/sh\npwd > " + root + "/out\nfor a; do echo \"$a\" >> " + root + "/out; done\n",
            0755);
  platform::PcConfig config;
  platform::DosFileSystem dos(config);
  data::EntryTable table{};
  table[1].menuName.assign("Writer");
  table[1].fileName.assign(dos.toDos(work + "/writer"));
  table[1].parameter.assign("one \"two three\" ; rm -rf ~");
  std::string error;
  ASSERT_TRUE(launcher::saveEntryFile(home, table, error)) << error;
  writeFile(root + "/script", "key a\n---\nkey alt+x\n");

  const support::ProcessResult run = runLauncher();
  const std::string out = run.out + run.err;
  EXPECT_FALSE(run.timedOut) << out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_EQ(readFile(root + "/out"), work + "\none\ntwo three\n;\nrm\n-rf\n~\n") << out;
  EXPECT_NE(out.find("ended with status 0"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(root + "/run/morvel"));
}

// Only F8 reads MORVEL.DOC: without it the launcher still starts the menu,
// whose F8 answers with its own message box (Enter closes it).
TEST_F(MenuSession, StartsWithoutTheDocumentationFile) {
  fs::remove(home + "/MORVEL.DOC");
  writeFile(root + "/script", "key f8\ncanvas " + root + "/box.pgm\nkey enter\nkey alt+x\n");
  const support::ProcessResult run = runLauncher();
  const std::string out = run.out + run.err;
  EXPECT_FALSE(run.timedOut) << out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_EQ(out.find("MORVEL.DOC"), std::string::npos) << out;
  EXPECT_GT(readFile(root + "/box.pgm").size(), 640u * 768u) << out;
}

}  // namespace
