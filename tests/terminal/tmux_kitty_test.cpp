// The menu in a real tmux in a kitty terminal (the far end of a
// pseudo-terminal answering as kitty 0.35 does): the picture reaches the
// terminal as images in Unicode placeholders, and a redraw of the pane
// brings the placeholders back without the images sent again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "fake_terminal.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// U+10EEEE, the placeholder, in UTF-8.
const std::string kPlaceholder = "\xF4\x8E\xBB\xAE";

struct TmuxInKitty {
  explicit TmuxInKitty(const fs::path& dir) : terminal(120, 40, answers(), false) {
    socket = "morvel-kitty-" + std::to_string(getpid());
    std::ofstream(dir / "tmux.conf") << "set -g allow-passthrough on\nset -g focus-events on\n";
    pid = fork();
    if (pid == 0) {
      setsid();
      ioctl(terminal.slave(), TIOCSCTTY, 0);
      for (int fd = 0; fd < 3; ++fd) dup2(terminal.slave(), fd);
      if (chdir(dir.c_str()) != 0) _exit(127);
      unsetenv("TMUX");
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      std::string menu = "MORVEL_HOST=terminal " + (dir / "MV0192.EXE").string() + " 0";
      execlp("tmux", "tmux", "-L", socket.c_str(), "-f", (dir / "tmux.conf").c_str(), "new-session",
             menu.c_str(), nullptr);
      _exit(127);
    }
    terminal.startReading();
  }
  ~TmuxInKitty() {
    tmux("kill-server");
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  static platform::test::FakeTerminal::Answers answers() {
    platform::test::FakeTerminal::Answers a;
    a.sixel = false;
    a.kittyGraphics = true;
    a.version = "kitty(0.35.2)";
    a.cellW = 8;
    a.cellH = 16;
    return a;
  }
  std::string tmux(const std::string& args) {
    std::string command = "tmux -L " + socket + " " + args + " 2>/dev/null";
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
      pclose(f);
    }
    return out;
  }
  // What reached the terminal until `what` came, 20 s at most.
  bool awaitOutput(const std::string& what, std::string& got) {
    for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
      got += terminal.take();
      if (got.find(what) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  platform::test::FakeTerminal terminal;
  std::string socket;
  pid_t pid = -1;
};

TEST(TmuxInKitty, ThePictureIsInPlaceholdersAndComesBackWithTheRedrawOfThePane) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  support::TempDir dir("morvel-tmux-kitty");
  for (const char* f : {"MV0192.EXE", "MV0192.OVL", "MORVEL.DOC", "COMMAND.COM"}) {
    fs::copy_file(std::string(MORVEL_DIST_DIR) + "/" + f, dir / f);
  }
  TmuxInKitty t(dir.path());
  ASSERT_TRUE(t.terminal.ok());
  // tmux hands the images on unwrapped, as virtual placements.
  std::string got;
  ASSERT_TRUE(t.awaitOutput("\033_Ga=T,U=1,f=100,", got)) << got.substr(0, 2000);
  ASSERT_TRUE(t.awaitOutput(kPlaceholder, got));
  // The opening screen, whole: then the pane holds the cells.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::string pane = t.tmux("capture-pane -p");
  size_t cells = 0;
  for (size_t at = 0; (at = pane.find(kPlaceholder, at)) != std::string::npos; ++at) ++cells;
  EXPECT_GT(cells, 80u * 25) << pane;

  // Another window and back: tmux draws the pane again from its cells; the
  // terminal keeps the images, so none is sent.
  t.terminal.take();
  t.tmux("new-window -d");
  t.tmux("next-window");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  t.terminal.take();
  t.tmux("previous-window");
  std::string redraw;
  EXPECT_TRUE(t.awaitOutput(kPlaceholder, redraw));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  redraw += t.terminal.take();
  size_t again = 0;
  for (size_t at = 0; (at = redraw.find(kPlaceholder, at)) != std::string::npos; ++at) ++again;
  EXPECT_EQ(again, cells);
  EXPECT_EQ(redraw.find("\033_G"), std::string::npos);

  // A change while the pane is hidden, which tmux 3.3 does not pass on: the
  // pictures come again when the pane has the focus back. Tab shows the
  // other menu, a change that stays (a button's flash may come and go
  // between two frames).
  t.tmux("next-window");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  t.tmux("send-keys -t :0 Tab");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  t.terminal.take();
  t.tmux("previous-window");
  std::string back;
  EXPECT_TRUE(t.awaitOutput("\033_Ga=T,U=1,f=100,", back));

  // At the end the terminal is told to free the images.
  t.tmux("send-keys -t :0 M-x");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  t.tmux("send-keys -t :0 Enter");
  std::string end;
  EXPECT_TRUE(t.awaitOutput("\033_Ga=d,d=I,", end));
}

}  // namespace
