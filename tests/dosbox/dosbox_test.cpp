// DOS programs for real: a small DOS program, assembled by the build, chosen
// in the menu and run by the launcher through DOSBox with no screen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/entries.h"
#include "launcher/dos_runner.h"
#include "launcher/entry_store.h"
#include "launcher/program_dir.h"
#include "launcher/run_plan.h"
#include "launcher/test_files.h"
#include "platform/dos/dos_fs.h"
#include "support/temp_dir.h"

namespace {

using launcher_test::readFile;
namespace fs = std::filesystem;

class DosProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    root = temp_.str();
    for (const char* d : {"/home", "/work", "/run"}) fs::create_directories(root + d);
    home = root + "/home";
    work = root + "/work";
  }
  // A menu whose entry a runs `program`: the script chooses it, the launcher
  // runs it through DOSBox, the menu comes back and Alt-X ends. The exit
  // status, and all the launcher said in `out`.
  int runEntry(const std::string& program, const std::string& parameter, std::string& out) {
    const std::string dosbox = launcher::findOnPath("dosbox", "/usr/bin:/bin:/usr/games");
    EXPECT_FALSE(dosbox.empty()) << "dosbox is not installed (scripts/deps installs it)";
    for (const char* name : launcher::kProgramFiles) {
      fs::copy_file(std::string(MORVEL_DIST_DIR) + "/" + name, home + "/" + name,
                    fs::copy_options::overwrite_existing);
    }
    // No questions before running and leaving, no opening screen.
    EXPECT_TRUE(launcher::writeSettingsBytes(home + "/MV0192.EXE", {0, 0, 0, 0}));
    platform::PcConfig config;
    platform::DosFileSystem dos(config);
    data::EntryTable table{};
    table[1].menuName.assign("Program");
    table[1].fileName.assign(dos.toDos(program));
    table[1].parameter.assign(parameter);
    std::string error;
    EXPECT_TRUE(launcher::saveEntryFile(home, table, error)) << error;
    launcher_test::writeFile(root + "/script", "key a\n---\nkey alt+x\n");

    // DOSBox without a screen or sound, its own settings in the scratch home;
    // the timeout only guards the test against a DOSBox that never closes.
    const std::string command =
        "cd " + root + " && env HOME=" + root + " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
        "PATH=" + fs::path(dosbox).parent_path().string() + ":/usr/bin:/bin " +
        "MORVEL_HOST=headless MORVEL_SCRIPT=" + root + "/script XDG_RUNTIME_DIR=" + root +
        "/run timeout -k 5 120 " + MORVEL_DIST_DIR + "/morvel --home " + home + " 2>&1 </dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return -1;
    out.clear();
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  support::TempDir temp_{"morvel-dosbox"};
  std::string root, home, work;
};

TEST_F(DosProgram, RunnerIsItsAssembledSource) {
  std::string error;
  ASSERT_TRUE(launcher::writeDosRunner(root, "C:\\TAILWR.COM", " x", error)) << error;
  EXPECT_EQ(readFile(root + "/RUN.COM"), readFile(std::string(MORVEL_DOS_TEST_DIR) + "/RUN.COM"));
  std::string request = readFile(root + "/RUN.REQ");
  ASSERT_EQ(request.size(), 256u);
  EXPECT_EQ(request.substr(0, 14), std::string("C:\\TAILWR.COM\0", 14));
  EXPECT_EQ(request.substr(128, 4), "\x02 x\r");
}

TEST_F(DosProgram, RunsInDosboxWithItsTailAsItStandsAndReportsItsExitCode) {
  fs::copy_file(std::string(MORVEL_DOS_TEST_DIR) + "/TAILWR.COM", work + "/TAILWR.COM");
  std::string out;
  ASSERT_EQ(runEntry(work + "/TAILWR.COM", "a > b | c", out), 0) << out;
  // ">" and "|" reached the program as text: DOSBox's command line never saw them.
  EXPECT_EQ(readFile(work + "/TAIL.TXT"), " a > b | c") << out;
  EXPECT_FALSE(fs::exists(work + "/B")) << out;
  EXPECT_NE(out.find("TAILWR.COM ended with status 7"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(root + "/run/morvel")) << "the runner's folder is left behind";
}

TEST_F(DosProgram, FindsItsCdImageOnDriveD) {
  const std::string disc = root + "/disc";
  fs::create_directories(disc);
  launcher_test::writeFile(disc + "/HELLO.TXT", "read from the CD");
  const std::string make = "genisoimage -quiet -o " + work + "/GAME.ISO " + disc;
  ASSERT_EQ(std::system(make.c_str()), 0) << "genisoimage (scripts/deps installs it)";
  fs::copy_file(std::string(MORVEL_DOS_TEST_DIR) + "/CDREAD.COM", work + "/CDREAD.COM");
  std::string out;
  ASSERT_EQ(runEntry(work + "/CDREAD.COM", "", out), 0) << out;
  EXPECT_EQ(readFile(work + "/CDREAD.TXT"), "read from the CD") << out;
  EXPECT_NE(out.find("CDREAD.COM ended with status 7"), std::string::npos) << out;
}

}  // namespace
