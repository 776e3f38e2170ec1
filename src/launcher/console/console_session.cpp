#include "launcher/console/console_session.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "common/bios_data_layout.h"
#include "launcher/console/pty_child.h"
#include "launcher/console/terminal_keys.h"
#include "launcher/console/terminal_screen.h"
#include "launcher/session_image.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/bios/system_services.h"
#include "platform/host/select/boot.h"

namespace launcher::console {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 25, kColumns = 80;
// Headless, the script's next input waits until the program has been quiet
// this long, so that it comes when the program waits for it.
constexpr int kQuietMs = 40;
// ... and until it has said something, or had this long to start (a shell
// on a busy machine, under the sanitizers, took more than a second).
constexpr auto kStartTime = std::chrono::seconds(3);
// Headless with the script run out: a program quiet this long waits for
// input nobody will type, and is hung up.
constexpr auto kAbandoned = std::chrono::seconds(2);
// The window's cursor blinks as the adapter's does until the console has
// been at rest this long; then it stands still, as in the usual terminals,
// so that the window needs no frames at all at rest.
constexpr auto kBlinkTimeout = std::chrono::seconds(5);
// How long a program that was hung up is given to end.
constexpr auto kHangUpGrace = std::chrono::seconds(5);
// How long output is still taken after the program ended.
constexpr auto kLastWords = std::chrono::milliseconds(200);
// At most this many idles give the rest of a recorded section to a console
// whose program has ended.
constexpr int kMaxRecordedRest = 100000;
// Output read at one go before the screen is shown again.
constexpr size_t kReadBatch = 64 * 1024;

bool readable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  int n;
  while ((n = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  return n > 0;
}

// A monochrome screen has no colours: bright, reverse or normal.
uint8_t monoAttribute(uint8_t attribute) {
  uint8_t fg = attribute & 0x0F, bg = attribute >> 4;
  if (bg != 0 && (fg == 0 || (bg & 7) == 7)) return 0x70;
  return fg >= 8 ? 0x0F : 0x07;
}

class Console {
 public:
  explicit Console(platform::Machine& m) : m_(m), pc_(*m.pc), screen_(kRows, kColumns) {}

  void prepareScreen();
  ConsoleRun run(const ChildJob& job);

 private:
  bool headless() const { return m_.window == nullptr; }
  uint8_t* text() { return pc_.memory() + (mono_ ? 0xB0000 : 0xB8000); }
  void readOutput();
  void showScreen();
  void takeInput();
  void takeMouse();
  void sendInput();
  void hangUp(pid_t pid);
  void keepLauncherLineBelow();
  void steadyCursorAtRest();
  void takeRecordedRest();

  platform::Machine& m_;
  platform::Pc& pc_;
  TerminalScreen screen_;
  bool mono_ = false;
  uint16_t cursorShape_ = 0x0607;
  int master_ = -1;
  bool ptyOpen_ = false;
  bool closeRequested_ = false;
  Clock::time_point started_ = Clock::now();
  Clock::time_point lastOutput_ = Clock::now();
  bool spoken_ = false;  // the program has written something
  Clock::time_point lastActivity_ = Clock::now();
  bool steadyCursor_ = false;
  int mouseShown_ = 0;
  uint16_t mouseButtons_ = 0;
  int mouseRow_ = -1, mouseColumn_ = -1;
};

void Console::prepareScreen() {
  uint8_t* memory = pc_.memory();
  uint8_t mode = memory[bda::kAddress + bda::kVideoMode] & 0x7F;
  platform::Regs r;
  if (mode != 2 && mode != 3 && mode != 7) {
    r.ax = pc_.config().adapter == platform::Adapter::Mda ? 0x0007 : 0x0003;
    pc_.interrupt(0x10, r);
    mode = memory[bda::kAddress + bda::kVideoMode] & 0x7F;
  }
  mono_ = mode == 7;
  // Intense backgrounds in place of blinking, as terminal programs expect.
  r = {};
  r.ax = 0x1003;
  pc_.interrupt(0x10, r);
  cursorShape_ = uint16_t(memory[bda::kAddress + bda::kCursorShape] |
                          memory[bda::kAddress + bda::kCursorShape + 1] << 8);
  if (cursorShape_ & 0x2000) cursorShape_ = mono_ ? 0x0B0C : 0x0607;
  // The launcher's lines, and whatever else was on the screen, stay on it.
  int column = memory[bda::kAddress + bda::cursorPosition(0)],
      row = memory[bda::kAddress + bda::cursorPosition(0) + 1];
  if (column >= kColumns || row >= kRows) column = row = 0;
  screen_.load(text(), column, row);
}

void Console::steadyCursorAtRest() {
  if (headless() || steadyCursor_ || !screen_.cursorVisible()) return;
  if (Clock::now() - lastActivity_ < kBlinkTimeout) return;
  // The blinking cursor off, its cell shown reversed in its place; the next
  // change of the screen writes the cell again and brings the cursor back.
  steadyCursor_ = true;
  platform::Regs r;
  r.ax = 0x0100;
  r.cx = 0x2000;
  pc_.interrupt(0x10, r);
  uint8_t& attribute = text()[(screen_.cursorRow() * kColumns + screen_.cursorColumn()) * 2 + 1];
  uint8_t reversed = uint8_t(attribute << 4 | attribute >> 4);
  attribute = reversed == attribute ? 0x70 : reversed;
}

void Console::showScreen() {
  if (steadyCursor_ && Clock::now() - lastActivity_ < kBlinkTimeout) {
    steadyCursor_ = false;
    screen_.touch();
  }
  if (!screen_.changed()) return;
  uint8_t* t = text();
  screen_.copyTo(t);
  if (mono_) {
    for (int i = 1; i < kRows * kColumns * 2; i += 2) t[i] = monoAttribute(t[i]);
  }
  platform::Regs r;
  r.ax = 0x0200;
  r.dx = uint16_t(screen_.cursorRow() << 8 | screen_.cursorColumn());
  pc_.interrupt(0x10, r);
  r = {};
  r.ax = 0x0100;
  r.cx = screen_.cursorVisible() ? cursorShape_ : 0x2000;
  pc_.interrupt(0x10, r);
}

void Console::readOutput() {
  if (!ptyOpen_) {
    // Headless, nothing else paces the loop while the program ends.
    if (headless()) usleep(kQuietMs * 1000);
    return;
  }
  char buffer[4096];
  size_t total = 0;
  int timeout = headless() ? kQuietMs : 0;
  while (ptyOpen_ && total < kReadBatch && readable(master_, timeout)) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // EIO: every process that had the terminal open has closed it.
      ptyOpen_ = false;
      pc_.host().watchDescriptor(-1);
      break;
    }
    screen_.write(std::string_view(buffer, size_t(n)));
    total += size_t(n);
    lastOutput_ = lastActivity_ = Clock::now();
    spoken_ = true;
  }
}

void Console::takeInput() {
  // The buffer and the driver are read directly: their services' checks
  // that find nothing are idle points, which the loop makes itself.
  while (pc_.keyboard().bufferHasKey()) {
    platform::Regs r;
    r.ax = 0x1000;
    pc_.interrupt(0x16, r);
    uint8_t flags = pc_.peek8(bda::kSegment, platform::kbd::kShiftFlags);
    TerminalKey k = terminalKey(r.ax, flags);
    lastActivity_ = Clock::now();
    switch (k.kind) {
      case TerminalKey::Kind::Character:
        screen_.character(k.character, k.mod);
        break;
      case TerminalKey::Kind::Key:
        screen_.key(k.key, k.mod);
        break;
      case TerminalKey::Kind::Paste:
        screen_.paste(pc_.host().clipboardText());
        break;
      case TerminalKey::Kind::None:
        break;
    }
  }
  takeMouse();
}

void Console::takeMouse() {
  int wanted = screen_.mouseMode() != 0 ? 1 : 0;
  platform::Regs r;
  if (wanted != mouseShown_) {
    if (wanted && mouseShown_ == 0) {
      r.ax = 0x0000;  // reset: the text-mode ranges and cursor
      pc_.interrupt(0x33, r);
      if (r.ax != 0xFFFF) return;
    }
    r = {};
    r.ax = wanted ? 0x0001 : 0x0002;
    pc_.interrupt(0x33, r);
    mouseShown_ = wanted;
  }
  if (!wanted) return;
  const platform::Mouse& mouse = pc_.mouse();
  int row = mouse.y() / 8, column = mouse.x() / 8;
  if (row != mouseRow_ || column != mouseColumn_) {
    mouseRow_ = row;
    mouseColumn_ = column;
    screen_.mouseMove(row, column, VTERM_MOD_NONE);
  }
  uint16_t buttons = mouse.buttons();
  uint16_t changed = uint16_t(buttons ^ mouseButtons_);
  mouseButtons_ = buttons;
  // Left is terminal button 1, right button 3.
  if (changed & 1) screen_.mouseButton(1, buttons & 1, VTERM_MOD_NONE);
  if (changed & 2) screen_.mouseButton(3, buttons & 2, VTERM_MOD_NONE);
}

void Console::sendInput() {
  std::string& in = screen_.pendingInput();
  while (!in.empty() && ptyOpen_) {
    ssize_t n = write(master_, in.data(), in.size());
    if (n < 0 && errno == EINTR) continue;
    // A program that reads nothing for now: the rest waits for the next round.
    if (n <= 0) break;
    in.erase(0, size_t(n));
  }
}

void Console::keepLauncherLineBelow() {
  // A program that put the cursor back where it found it (a full-screen one
  // leaving its screen) would have the launcher's next line written over
  // what it left: that line goes below the last one written on instead.
  const uint8_t* t = text();
  int last = -1;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      uint8_t c = t[(row * kColumns + column) * 2];
      if (c != ' ' && c != 0) last = row;
    }
  }
  uint8_t* bios = pc_.memory() + bda::kAddress + bda::cursorPosition(0);
  if (bios[1] > last) return;
  // On the last row a column past 0 has the next line scroll the screen.
  bios[0] = uint8_t(last + 1 < kRows ? 0 : 1);
  bios[1] = uint8_t(last + 1 < kRows ? last + 1 : kRows - 1);
}

void Console::takeRecordedRest() {
  // A recording's section holds what this console received before it
  // closed (a Ctrl released after the Ctrl+D that ended the program): the
  // PC's keyboard must end as it did, or the next start of the menu begins
  // with a key held. The program may have ended before the replay typed it.
  if (!m_.script || !m_.script->exact()) return;
  for (int i = 0; i < kMaxRecordedRest && !m_.script->finished(); ++i) {
    pc_.idle(platform::Poll::Keyboard);
    while (pc_.keyboard().bufferHasKey()) {
      platform::Regs r;
      r.ax = 0x1000;
      pc_.interrupt(0x16, r);
    }
  }
}

void Console::hangUp(pid_t pid) {
  // As a terminal that is closed: the line hangs up, the session gets SIGHUP
  // (and SIGCONT, should it be stopped).
  kill(-pid, SIGHUP);
  kill(-pid, SIGCONT);
  kill(pid, SIGHUP);
}

ConsoleRun Console::run(const ChildJob& job) {
  ConsoleRun run;
  run.opened = true;
  PtyChild child = startOnPty(job, kRows, kColumns);
  if (child.pid < 0) {
    run.result.startErrno = child.startErrno;
    return run;
  }
  master_ = child.master;
  ptyOpen_ = true;
  started_ = Clock::now();
  setRunningChild(child.pid);
  pc_.host().watchDescriptor(master_);

  bool ended = false;
  Clock::time_point endedAt{};
  for (;;) {
    readOutput();
    showScreen();
    if (!ended && (ended = childEnded(child.pid, run.result, false))) endedAt = Clock::now();
    if (ended) {
      // What it printed last may still be on its way (but what it left
      // running in the background does not keep the console open).
      if (ptyOpen_ && readable(master_, 0) && Clock::now() - endedAt < kLastWords) continue;
      break;
    }
    if (closeRequested_) {
      run.hungUp = true;
      break;
    }
    bool scriptLeft = m_.script && !m_.script->finished();
    if (headless() && !scriptLeft) {
      // Nobody can type any more: wait for the program to end by itself.
      if (Clock::now() - lastOutput_ > kAbandoned) {
        std::fprintf(stderr, "morvel: the input script has run out: hanging up the program\n");
        run.hungUp = true;
        break;
      }
      continue;
    }
    if (headless() && !spoken_ && Clock::now() - started_ < kStartTime) continue;
    // With the script run out the window alone takes the input, since the
    // script would end the process.
    if (!scriptLeft && m_.window && &pc_.host() != m_.window.get()) pc_.setHost(m_.window.get());
    steadyCursorAtRest();
    pc_.idle(platform::Poll::Keyboard);
    takeInput();
    sendInput();
    // The window's close button (or the script's close) closes the terminal.
    platform::Regs r;
    r.ax = platform::kCloseRequestsService;
    pc_.interrupt(0x15, r);
    if (!r.carry && r.cx != 0) closeRequested_ = true;
  }
  pc_.host().watchDescriptor(-1);
  close(master_);
  master_ = -1;
  ptyOpen_ = false;
  takeRecordedRest();
  if (!ended) {
    // The window goes at once, whether the program takes its time or not.
    if (closeRequested_) pc_.host().shutdown(pc_, 0);
    hangUp(child.pid);
    // A program that ignores the hang-up goes on without its terminal, as
    // it would after a terminal window closed; the menu does not wait for it.
    Clock::time_point until = Clock::now() + kHangUpGrace;
    while (!(ended = childEnded(child.pid, run.result, false)) && Clock::now() < until) {
      usleep(20000);
    }
    if (!ended) {
      run.result = {};
      run.result.started = true;
      run.result.detached = true;
    }
  }
  setRunningChild(0);
  // What stays in text memory is the program's screen, without the cursor.
  steadyCursor_ = false;
  screen_.touch();
  showScreen();
  keepLauncherLineBelow();
  return run;
}

}  // namespace

ConsoleRun runOnConsole(const ChildJob& job, const std::string& imagePath) {
  platform::BootSettings settings = platform::bootSettingsFromEnvironment();
  settings.imagePath = imagePath;
  platform::Machine machine;
  std::string error;
  if (!platform::bootMachine(machine, settings, error)) {
    ConsoleRun run;
    run.problem = error;
    return run;
  }
  // Its screens follow the program's own pace: recorded input only.
  if (machine.recorder) machine.recorder->followProgram();
  machine.script->leaveSectionEndToCaller();
  Console console(machine);
  console.prepareScreen();
  ConsoleRun run = console.run(job);
  machine.image->flush();
  return run;
}

}  // namespace launcher::console
