// The sessions recorded in the window, replayed in the terminal front-end on
// a pseudo-terminal, in real time: every screen they pass through is the one
// the window showed (a replay that sees another ends with status 4).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "fake_terminal.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kRecordings = std::string(MORVEL_SOURCE_DIR) + "/tests/headless/recordings/";

// Runs `argv` on the terminal's far end with `env` added, to its end or
// for `limit` at most; the exit status, -1 after a signal or the limit.
int runOnTerminal(platform::test::FakeTerminal& t, const std::vector<std::string>& argv,
                  const std::vector<std::string>& env, const fs::path& dir, std::string& tail,
                  std::chrono::seconds limit = std::chrono::seconds(120)) {
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    ioctl(t.slave(), TIOCSCTTY, 0);
    for (int fd = 0; fd < 3; ++fd) dup2(t.slave(), fd);
    if (chdir(dir.c_str()) != 0) _exit(127);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    // The pictures are many: only the end is kept, for the message.
    tail += t.take();
    if (tail.size() > 4096) tail.erase(0, tail.size() - 4096);
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  tail += t.take();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RecordedReplay, TheWindowsSessionsShowTheSameScreensInTheTerminal) {
  for (const char* name : {"main", "tasks", "help", "editor", "f8", "f5"}) {
    support::TempDir dir("morvel-terminal-replay");
    for (const char* f : {"MV0192.EXE", "MV0192.OVL", "MORVEL.DOC", "COMMAND.COM"}) {
      fs::copy_file(std::string(MORVEL_DIST_DIR) + "/" + f, dir / f);
    }
    fs::copy_file(kRecordings + "MORVEL.DAT", dir / "MORVEL.DAT");
    platform::test::FakeTerminal t(200, 64, {});
    ASSERT_TRUE(t.ok());
    std::string tail;
    int status = runOnTerminal(t, {(dir / "MV0192.EXE").string(), "0"},
                               {"MORVEL_HOST=terminal", "MORVEL_GRAPHICS=sixel", "TERM=xterm",
                                "MORVEL_SCRIPT=" + kRecordings + name + ".txt"},
                               dir.path(), tail);
    size_t said = tail.find("morvel: ");
    EXPECT_EQ(status, 0) << name << ": " << (said == std::string::npos ? "" : tail.substr(said));
  }
}

}  // namespace
