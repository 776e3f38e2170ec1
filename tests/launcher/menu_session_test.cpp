// A whole session through the launcher with the staged menu program, driven
// headless by one script whose run sections are the menu's starts.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// Headless without a script there is nothing to show the menu on: the menu
// program says so with the status it ends with, and the launcher ends with
// the same, started through it or alone.
TEST_F(MenuSession, WithoutAScriptTheMenuAndTheLauncherSayTheStatusTheyEndWith) {
  const std::vector<std::string> commands[] = {
      {std::string(MORVEL_DIST_DIR) + "/morvel", "--home", home},
      {home + "/MV0192.EXE", "0"},
  };
  for (const auto& argv : commands) {
    support::ProcessRequest request;
    request.argv = argv;
    request.env = {{"MORVEL_HOST", "headless"},
                   {"MORVEL_SCRIPT", ""},
                   {"MORVEL_PC_IMAGE", root + "/alone.img"},
                   {"XDG_RUNTIME_DIR", root + "/run"}};
    const support::ProcessResult run = support::runProcess(request);
    EXPECT_EQ(run.status, 1) << argv[0] << ": " << run.err;
    EXPECT_NE(run.err.find("no input script (MORVEL_SCRIPT)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("ending with status 1"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("status 3"), std::string::npos) << run.err;
  }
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

// A settings write-back that fails (here a file size limit, as a full disk
// fails it) is said in one line with its reason, and the executable stays.
TEST_F(MenuSession, SettingsThatCannotBeWrittenBackAreSaidAndTheExecutableKept) {
  ASSERT_TRUE(menuTakesKeys());  // makes root/probe.img, which a small limit could not
  const std::string exe = home + "/MV0192.EXE", before = readFile(exe);
  writeFile(root + "/script", "key alt+a\nkey alt+x\n");  // the arrow pointer, then leave
  support::ProcessRequest request;
  request.argv = {"/bin/sh", "-c", "ulimit -f 64 && trap '' XFSZ && exec \"$0\" 0", exe};
  request.env = {{"MORVEL_HOST", "headless"},
                 {"MORVEL_SCRIPT", root + "/script"},
                 {"MORVEL_PC_IMAGE", root + "/probe.img"}};
  const support::ProcessResult run = support::runProcess(request);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("MV0192.EXE: the settings could not be kept in " + exe + ": "),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(readFile(exe) == before);
  for (const auto& e : fs::directory_iterator(home)) {
    EXPECT_EQ(e.path().filename().string().rfind("MV0192.EXE.", 0), std::string::npos) << e.path();
  }
  // Without the limit the same keys keep the setting: the run above was a fair one.
  request.argv = {exe, "0"};
  request.env.back().second = root + "/fresh.img";
  ASSERT_EQ(support::runProcess(request).status, 0);
  EXPECT_EQ(launcher::readSettingsBytes(exe), (std::vector<uint8_t>{0, 1, 0, 0}));
}

// The launcher and the menu on a terminal of their own (a pseudo-terminal),
// typed at as a user types.
class TerminalSession {
 public:
  TerminalSession(const std::string& home, const std::string& runtime) {
    winsize ws{40, 100, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      setenv("MORVEL_HOST", "terminal", 1);
      setenv("MORVEL_GRAPHICS", "symbols", 1);
      setenv("TERM", "xterm-256color", 1);
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      std::string morvel = std::string(MORVEL_DIST_DIR) + "/morvel";
      execl(morvel.c_str(), morvel.c_str(), "--home", home.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~TerminalSession() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Reads what the programs draw until they have drawn nothing for `quiet`.
  void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(400)) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && readSome(int(quiet.count()))) {
    }
  }
  void type(const std::string& bytes) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    (void)n;
    settle();
  }
  // Types and reads until the programs have drawn `text` (60 s at most): on
  // a busy machine the menu may take seconds over keys typed ahead.
  bool typeAndAwait(const std::string& bytes, const std::string& text) {
    drawn_.clear();
    ssize_t n = write(master_, bytes.data(), bytes.size());
    (void)n;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (drawn_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      readSome(100);
    }
    return true;
  }
  // Waits for the launcher's end, reading the terminal meanwhile.
  bool waitEnd(int& status, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) return ended_ = true;
      readSome(50);
    }
    return false;
  }

 private:
  bool readSome(int ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buffer[65536];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    drawn_.append(buffer, size_t(n));
    if (drawn_.size() > (1u << 20)) drawn_.erase(0, drawn_.size() - 4096);
    return true;
  }
  int master_ = -1;
  std::string drawn_;  // what was drawn since the last typeAndAwait
  pid_t pid_ = -1;
  bool ended_ = false;
};

// A logout, a shutdown or a plain `kill` sends SIGTERM: like a hang-up it
// makes the menu save its changed entries and end through its own exit,
// and the launcher ends after it, removing its image.
TEST_F(MenuSession, TerminationSignalSavesChangedEntriesLikeAHangUp) {
  // To the launcher alone, or to the whole group as a shutdown sends it:
  // the menu then has it twice, its own and the one passed on.
  const struct {
    int sig;
    bool group;
  } cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true}};
  for (const auto& [sig, group] : cases) {
    fs::remove(home + "/MORVEL.DAT");
    TerminalSession t(home, root + "/run");
    ASSERT_TRUE(t.started());
    t.settle(std::chrono::milliseconds(1500));
    // Enter past the opening screen; the entry editor, H, the field above, "Hello".
    for (const char* keys : {"\r",
                             "\x1b"
                             "e",
                             "h", "\x1b[A", "Hello"})
      t.type(keys);
    // Insert stores the entry; the main screen's panel comes back. A close
    // before the menu has taken the keys typed ahead leaves the form as
    // Escape does, without them.
    ASSERT_TRUE(t.typeAndAwait("\x1b[2~", "Program Menu")) << strsignal(sig) << group;
    kill(group ? -t.pid() : t.pid(), sig);
    int status = 0;
    ASSERT_TRUE(t.waitEnd(status, std::chrono::seconds(30))) << strsignal(sig) << group;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << strsignal(sig) << group << std::hex << status;
    const std::string data = readFile(home + "/MORVEL.DAT");
    ASSERT_EQ(data.size(), 85u * 123u) << strsignal(sig) << group;
    EXPECT_EQ(data.substr(7 * 123 + 92, 6), "\x05Hello") << strsignal(sig) << group;
    EXPECT_TRUE(fs::is_empty(root + "/run/morvel")) << strsignal(sig) << group;
  }
}

}  // namespace
