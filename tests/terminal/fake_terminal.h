#pragma once
// A terminal for the front-end to drive: a pseudo-terminal whose far end
// answers the front-end's queries as a sixel terminal (or a plain one, or
// kitty, iTerm2, tmux...) does and keeps everything else the front-end
// writes.
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace platform::test {

// Reading back what a front-end wrote: where the control sequence (CSI) at
// `at` ends (its final byte; npos when it is cut off), and the cell that a
// cursor position there (CSI row ; col H) names, from 0.
inline size_t csiEnd(const std::string& out, size_t at) {
  return out.find_first_of("ABCDEFGHJKSTfhlmnpqrstuc", at + 2);
}
inline void cursorPosition(const std::string& out, size_t at, int& row, int& col) {
  int r = 1, c = 1;
  std::sscanf(out.c_str() + at + 2, "%d;%d", &r, &c);
  row = r - 1;
  col = c - 1;
}

class FakeTerminal {
 public:
  struct Answers {
    bool sixel = true;
    bool kittyKeyboard = false;
    bool pixelMouse = false;
    int cellW = 8, cellH = 16;
    // Where a two-byte character leaves the cursor: 2 in a terminal that
    // takes UTF-8, 3 in one that does not, 0 for no answer.
    int utf8Column = 2;
    // The window's pixels as the kernel reports them (-1: the cells' pixels).
    int windowW = -1, windowH = -1;
    std::string textAreaReply;   // the answer to CSI 14 t, if any
    std::string cellReply;       // the answer to CSI 16 t, if not the cell's size
    bool kittyGraphics = false;  // acknowledges the kitty graphics query
    std::string version;         // the answer to XTVERSION ("" none)
    std::string secondary;       // the secondary device attributes ("" none)
    // tmux: what comes through its passthrough, answered by the terminal
    // outside it a little later, as a real one does.
    bool tmux = false, passthrough = false;
    bool outerSixel = false, outerKitty = false;
    std::string outerVersion;  // its XTVERSION answer ("" none)
  };

  // `reading` false: the far end starts reading at startReading() (a
  // process forked before that has no thread of the test's in its way).
  FakeTerminal(int cols, int rows, Answers answers, bool reading = true) : answers_(answers) {
    winsize ws{};
    ws.ws_col = uint16_t(cols);
    ws.ws_row = uint16_t(rows);
    ws.ws_xpixel = uint16_t(answers.windowW >= 0 ? answers.windowW : cols * answers.cellW);
    ws.ws_ypixel = uint16_t(answers.windowH >= 0 ? answers.windowH : rows * answers.cellH);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    if (reading) startReading();
  }
  void startReading() {
    if (!reader_.joinable()) reader_ = std::thread([this] { readLoop(); });
  }
  ~FakeTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  bool ok() const { return master_ >= 0; }
  int slave() const { return slave_; }

  // What the front-end wrote since the last take (queries included).
  std::string take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string s;
    s.swap(output_);
    return s;
  }
  // The window changes size (the kernel tells the foreground with SIGWINCH;
  // here the caller raises it).
  void resize(int cols, int rows, int windowW = -1, int windowH = -1) {
    winsize ws{};
    ws.ws_col = uint16_t(cols);
    ws.ws_row = uint16_t(rows);
    ws.ws_xpixel = uint16_t(windowW >= 0 ? windowW : cols * answers_.cellW);
    ws.ws_ypixel = uint16_t(windowH >= 0 ? windowH : rows * answers_.cellH);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  // Types bytes as the terminal would send them.
  // The terminal goes away, as when an SSH connection drops.
  void hangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  void type(const std::string& bytes) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    (void)n;
  }
  // All of `bytes`, however long: waits while the front-end reads.
  void typeAll(const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
      ssize_t n = write(master_, bytes.data() + at, bytes.size() - at);
      if (n <= 0) return;
      at += size_t(n);
    }
  }
  // Waits until the front-end has written nothing for `quiet`.
  std::string drain(std::chrono::milliseconds quiet = std::chrono::milliseconds(60)) {
    std::string all;
    auto last = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - last < quiet) {
      std::string s = take();
      if (!s.empty()) {
        all += s;
        last = std::chrono::steady_clock::now();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return all;
  }

 private:
  void readLoop() {
    std::string pending;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[65536];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::string got(buf, size_t(n));
      {
        std::lock_guard<std::mutex> lock(mutex_);
        output_ += got;
      }
      pending += got;
      answer(pending);
      if (pending.size() > 512) pending.erase(0, pending.size() - 512);
    }
  }
  void answer(std::string& pending) {
    auto asked = [&](const char* q) {
      size_t at = pending.find(q);
      if (at == std::string::npos) return false;
      pending.erase(0, at + std::string(q).size());
      return true;
    };
    std::string reply, outer;
    // tmux's passthrough: the sequence inside, its ESCs doubled, is for the
    // terminal outside; dropped where tmux does not allow it.
    for (size_t at; (at = pending.find("\033Ptmux;")) != std::string::npos;) {
      size_t end = at + 7;
      std::string inner;
      while (end + 1 < pending.size() && !(pending[end] == '\033' && pending[end + 1] == '\\')) {
        if (pending[end] == '\033') ++end;  // the doubled ESC
        inner += pending[end++];
      }
      if (end + 1 >= pending.size()) break;
      pending.erase(at, end + 2 - at);
      if (!answers_.tmux || !answers_.passthrough) continue;
      if (inner.find("\033_Gi=32,") != std::string::npos && answers_.outerKitty) {
        outer += "\033_Gi=32;OK\033\\";
      }
      if (inner == "\033[>q" && !answers_.outerVersion.empty()) {
        outer += "\033P>|" + answers_.outerVersion + "\033\\";
      }
      if (inner.find("\033[?1;1;0S") != std::string::npos && answers_.outerSixel) {
        outer += "\033[?1;0;256S";
      }
    }
    // In the order they are sent: each match drops what precedes it.
    if (asked("\033[>q") && !answers_.version.empty()) {
      reply += "\033P>|" + answers_.version + "\033\\";
    }
    if (asked("\033_Gi=31,") && answers_.kittyGraphics) reply += "\033_Gi=31;OK\033\\";
    // The query of a program inside a real tmux, come through it.
    if (asked("\033_Gi=32,") && answers_.kittyGraphics) reply += "\033_Gi=32;OK\033\\";
    if (asked("\033[?u") && answers_.kittyKeyboard) reply += "\033[?0u";
    if (asked("\033[?1016$p")) reply += answers_.pixelMouse ? "\033[?1016;2$y" : "\033[?1016;0$y";
    if (asked("\033[14t")) reply += answers_.textAreaReply;
    if (asked("\033[16t")) {
      reply += !answers_.cellReply.empty() ? answers_.cellReply
                                           : "\033[6;" + std::to_string(answers_.cellH) + ";" +
                                                 std::to_string(answers_.cellW) + "t";
    }
    if (asked("\033[>c") && !answers_.secondary.empty()) {
      reply += "\033[>" + answers_.secondary + "c";
    }
    if (asked("\033[6n") && answers_.utf8Column > 0) {
      reply += "\033[1;" + std::to_string(answers_.utf8Column) + "R";
    }
    if (asked("\033[c")) reply += answers_.sixel ? "\033[?62;4;22c" : "\033[?62;22c";
    if (!reply.empty()) type(reply);
    if (!outer.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      type(outer);
    }
  }

  Answers answers_;
  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
};

}  // namespace platform::test
