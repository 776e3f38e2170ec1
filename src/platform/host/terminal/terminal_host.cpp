#include "platform/host/terminal/terminal_host.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "common/terminal_modes.h"
#include "platform/bios/mouse.h"
#include "platform/bios/timer.h"
#include "platform/host/headless/key_names.h"

namespace platform {
namespace {

// A lone ESC is the Esc key once nothing follows it for this long.
constexpr auto kEscapeWait = std::chrono::milliseconds(40);
// Ticks raised at one idle point at most while a hook of the program runs
// on them, and the backlog beyond which they are dropped.
constexpr int kTickBatch = 3;
constexpr uint64_t kMaxBacklog = 36;
constexpr auto kBellGap = std::chrono::milliseconds(150);

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void moveTo(int row, int col, std::string& out) {
  out += "\033[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

uint32_t ticksSinceMidnightNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  time_t t = ts.tv_sec;
  localtime_r(&t, &local);
  double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
  return uint32_t(seconds * kTicksPerSecond) % kTicksPerDay;
}

}  // namespace

TerminalHost::Settings TerminalHost::settingsFromEnvironment() {
  Settings s;
  s.graphics = env("MORVEL_GRAPHICS");
  s.term = env("TERM");
  s.termProgram = env("TERM_PROGRAM");
  // Konsole names itself only here.
  if (s.termProgram.empty() && !env("KONSOLE_VERSION").empty()) s.termProgram = "Konsole";
  s.colorTerm = env("COLORTERM");
  return s;
}

std::unique_ptr<Host> makeTerminalHost(Pc& pc, std::string& error) {
  return TerminalHost::open(pc, TerminalHost::settingsFromEnvironment(), error);
}

std::unique_ptr<TerminalHost> TerminalHost::open(Pc& pc, const Settings& s, std::string& error) {
  std::unique_ptr<TerminalHost> host(new TerminalHost(pc));
  if (!host->start(s, error)) return nullptr;
  return host;
}

TerminalHost::~TerminalHost() {
  tty_.close();
  if (frameLog_) std::fclose(frameLog_);
}

void TerminalHost::shutdown(Pc&, int) {
  tty_.close();
  if (frameLog_) std::fclose(frameLog_);
  frameLog_ = nullptr;
}

bool TerminalHost::start(const Settings& s, std::string& error) {
  settings_ = s;
  if (s.term == "dumb") {
    error = "the terminal (TERM=dumb) cannot draw the menu";
    return false;
  }
  if (!tty_.open(s.in, s.out, error)) return false;
  probe(s.probeTimeoutMs);
  term::GraphicsChoice choice = term::chooseGraphics(caps_, s.graphics, s.term, s.termProgram);
  graphics_ = choice.graphics;
  warning_ = choice.warning;
  colours_ = term::chooseColours(s.term, s.colorTerm, s.termProgram, graphics_);
  kittyKeys_ = caps_.kittyKeyboard;
  decoder_.setKittyKeys(kittyKeys_);
  std::string enter = std::string(terminal_modes::kSaveMeta) +
                      "\033[?1049h\033[?25l\033[?7l\033[?1003h\033[?1006h\033[?1004h";
  if (caps_.pixelMouse && graphics_ != term::Graphics::Symbols) enter += "\033[?1016h";
  // Disambiguated keys, with releases, every key as an escape code: real
  // presses and releases of Shift, Ctrl and Alt.
  if (kittyKeys_) enter += "\033[>11u";
  enter += "\033[2J";
  // The Linux console has no alternate screen: the menu is wiped at the end.
  // kitty's images are wiped first, should the terminal keep them over the
  // screen it goes back to.
  std::string leave = graphics_ == term::Graphics::Kitty ? "\033_Ga=d,d=A,q=2\033\\" : "";
  leave += term::resetSequence();
  if (s.term == "linux") leave += "\033[0m\033[2J\033[H";
  tty_.setModes(enter, leave);
  layout();
  if (std::string log = env("MORVEL_FRAME_LOG"); !log.empty())
    frameLog_ = std::fopen(log.c_str(), "a");

  uint32_t ticks = ticksSinceMidnightNow();
  pc_.poke16(0x40, 0x6C, uint16_t(ticks));
  pc_.poke16(0x40, 0x6E, uint16_t(ticks >> 16));
  tickOrigin_ = Clock::now();
  return true;
}

void TerminalHost::probe(int timeoutMs) {
  bool multiplexer = !env("TMUX").empty() || settings_.term.rfind("screen", 0) == 0 ||
                     settings_.term.rfind("tmux", 0) == 0;
  tty_.write(term::probeQueries(multiplexer));
  Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<term::InputEvent> keep;
  bool done = false;
  bool outerAwaited = false;
  for (;;) {
    if (done && !outerAwaited && multiplexer && term::isTmux(caps_)) {
      // tmux answered for itself; the terminal outside answers through it
      // a round trip later, or never where tmux lets nothing through.
      outerAwaited = true;
      until = std::min(until, Clock::now() + std::chrono::milliseconds(term::kOuterWaitMs));
    }
    if (done && (!outerAwaited || term::outerDone(caps_))) break;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{tty_.in(), POLLIN, 0};
    if (poll(&p, 1, int(left)) <= 0) continue;
    char buf[512];
    ssize_t n = read(tty_.in(), buf, sizeof buf);
    if (n <= 0) break;
    std::vector<term::InputEvent> got;
    decoder_.feed(buf, size_t(n), got);
    for (const term::InputEvent& e : got) {
      if (term::takeReply(e, caps_)) done = true;
      if (e.kind != term::InputEvent::Kind::Reply && keep.size() < term::kTypeAhead) {
        keep.push_back(e);
      }
    }
  }
  // Keys typed while we asked are the user's.
  events_.insert(events_.end(), keep.begin(), keep.end());
}

void TerminalHost::layout() {
  winsize ws{};
  if (ioctl(tty_.out(), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    size_.cols = ws.ws_col;
    size_.rows = ws.ws_row;
  }
  if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
    size_.cellW = ws.ws_xpixel / size_.cols;
    size_.cellH = ws.ws_ypixel / size_.rows;
  } else if (caps_.cellW > 0 && caps_.cellH > 0) {
    size_.cellW = caps_.cellW;
    size_.cellH = caps_.cellH;
  } else if (caps_.textAreaW > 0 && caps_.textAreaH > 0) {
    size_.cellW = caps_.textAreaW / size_.cols;
    size_.cellH = caps_.textAreaH / size_.rows;
  }
  size_ = term::withinDisplay(size_);
  encoder_.configure(graphics_, size_, colours_, settings_.term == "linux");
  redraw_ = true;
  noteShown_ = false;
  shownCells_ = term::CellGrid{};
}

void TerminalHost::readInput(int timeoutMs) {
  if (term::Tty::hungUp()) {
    answerHangUp();
    return;
  }
  pollfd p[2] = {{tty_.in(), POLLIN, 0}, {term::Tty::wakeFd(), POLLIN, 0}};
  int n = poll(p, p[1].fd >= 0 ? 2 : 1, timeoutMs);
  if (timeoutMs != 0) ++wakeUps_;
  if (term::Tty::takeRedrawRequest()) layout();
  if (n > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buf[4096];
    ssize_t got = read(tty_.in(), buf, sizeof buf);
    if (got > 0) {
      decoder_.feed(buf, size_t(got), events_);
      escapeSince_ = Clock::now();
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      term::Tty::noteHangUp();
    }
  }
  if (decoder_.pending() && Clock::now() - escapeSince_ >= kEscapeWait) decoder_.flush(events_);
  takeEvents();
}

void TerminalHost::takeEvents() {
  for (const term::InputEvent& e : events_) {
    switch (e.kind) {
      case term::InputEvent::Kind::Key: {
        if (e.ch == 'z' && e.mods == term::mods::kCtrl &&
            e.action != term::InputEvent::Action::Release && suspend()) {
          break;
        }
        std::vector<ScanBytes> t;
        if (!e.text.empty()) {
          // What code page 437 lacks cannot be typed on the PC: dropped.
          std::string unused;
          if (!typedText(e.text, t, unused)) t.clear();
        } else {
          t = term::keyTransitions(e);
        }
        if (e.action == term::InputEvent::Action::Release) {
          // Only the release of a press that was queued: a dropped press
          // leaves nothing to let go.
          for (const ScanBytes& b : t) {
            ScanBytes make = b;
            make.back() &= 0x7F;
            if (std::erase(held_, make) > 0) input_.push_back({Pending::Kind::Scan, b, 0, false});
          }
          break;
        }
        if (!queueKey(t)) break;
        // A kitty press is owed its release should the focus go.
        if (e.action == term::InputEvent::Action::Press) {
          for (const ScanBytes& b : t) {
            if (std::find(held_.begin(), held_.end(), b) == held_.end()) held_.push_back(b);
          }
        }
        break;
      }
      case term::InputEvent::Kind::Mouse:
        onMouse(e);
        break;
      case term::InputEvent::Kind::Focus:
        if (!e.focusIn) releaseHeld();
        break;
      case term::InputEvent::Kind::Reply:
        break;
    }
  }
  events_.clear();
}

bool TerminalHost::queueKey(const std::vector<ScanBytes>& t) {
  if (t.empty()) return false;
  if (keysQueued() >= term::kTypeAhead) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    input_.push_back({Pending::Kind::Scan, t[i], 0, false, i == 0});
  }
  return true;
}

size_t TerminalHost::keysQueued() const {
  return size_t(
      std::count_if(input_.begin(), input_.end(), [](const Pending& p) { return p.startsKey; }));
}

bool TerminalHost::queuedDown(int button) const {
  for (auto p = input_.rbegin(); p != input_.rend(); ++p) {
    if (p->kind == Pending::Kind::Button && p->button == button) return p->down;
  }
  return buttonDown_[button];
}

void TerminalHost::answerHangUp() {
  // As a window closed twice: the program leaves its screens, saves changed
  // entries and ends through its own exit. Should it still run a while later
  // (a failed save shows a box nobody can answer), it ends here.
  const Clock::time_point now = Clock::now();
  if (!hangUpAnswered_) {
    hangUpAnswered_ = true;
    hangUpAt_ = now;
    pc_.requestClose();
    pc_.requestClose();
  } else if (now - hangUpAt_ > kHangUpGrace) {
    tty_.close();
    pc_.exitProcess(1);
  }
}

bool TerminalHost::suspend() {
  // Ctrl-Z, as in any terminal program, when a shell with job control
  // started us (in a process group of our own) and can bring us back. The
  // whole group stops, the launcher with us; SIGCONT takes the terminal
  // again and draws it afresh.
  if (getpgrp() == getsid(0)) return false;
  releaseHeld();
  kill(0, SIGTSTP);
  return true;
}

void TerminalHost::releaseHeld() {
  // Keys still down when the focus goes would stay down (a stuck Shift
  // shows the lower half); let them go.
  for (const ScanBytes& b : held_) {
    ScanBytes brk = b;
    brk.back() |= 0x80;
    input_.push_back({Pending::Kind::Scan, brk, 0, false});
  }
  held_.clear();
  for (int b = 0; b < 2; ++b) {
    if (queuedDown(b)) input_.push_back({Pending::Kind::Button, {}, b, false});
  }
}

void TerminalHost::onMouse(const term::InputEvent& e) {
  int gx = 0, gy = 0;
  if (shownText_) {
    // Character cells: the driver's text coordinates, 8 per cell.
    int col = e.x - 1, row = e.y - 1;
    if (caps_.pixelMouse && graphics_ != term::Graphics::Symbols && size_.cellW > 0) {
      col = (e.x - 1) / size_.cellW;
      row = (e.y - 1) / std::max(1, size_.cellH);
    }
    gx = std::max(0, col) * 8;
    gy = std::max(0, row) * 8;
  } else {
    int px, py;
    if (caps_.pixelMouse && graphics_ != term::Graphics::Symbols) {
      encoder_.pixelToPicture(e.x, e.y, px, py);
    } else {
      encoder_.cellToPicture(e.x, e.y, px, py);
    }
    gx = px;
    gy = py;
  }
  // Motion goes straight to the driver; presses wait their turn.
  if (input_.empty()) {
    pc_.mouse().hostMoved(gx, gy);
  } else {
    // Keep the order: the move is part of what the queued button sees.
    pc_.mouse().hostMoved(gx, gy);
  }
  if (e.motion || e.button < 0 || e.button > 1 || queuedDown(e.button) == e.down) return;
  // A press counts as a key of the type-ahead; its release always follows.
  if (e.down) {
    if (keysQueued() >= term::kTypeAhead) return;
  }
  input_.push_back({Pending::Kind::Button, {}, e.button, e.down, e.down});
}

bool TerminalHost::deliverInput(Pc& pc, Poll poll) {
  // Keys and buttons reach the program when it reads its input, not while
  // it waits on the time (a beep, a flash); and not while the terminal is
  // too small to show what they do.
  if (!pc.interruptsEnabled() || poll == Poll::Clock || input_.empty() || tooSmall_) return false;
  Pending p = input_.front();
  // A quick click comes in one read; the program sees a button as pressed
  // only when a tick passes while it is down, as with a real hand.
  if (p.kind == Pending::Kind::Button && !p.down && buttonDown_[p.button] &&
      ticksRaised_ <= pressedAtTick_) {
    return false;
  }
  input_.pop_front();
  if (p.kind == Pending::Kind::Scan) {
    for (uint8_t b : p.bytes) pc.keyboardScanCode(b);
    logEvent("key");
  } else if (buttonDown_[p.button] != p.down) {
    buttonDown_[p.button] = p.down;
    if (p.down) pressedAtTick_ = ticksRaised_;
    pc.mouse().hostButton(p.button, p.down);
    logEvent("key");
  }
  return true;
}

bool TerminalHost::deliverTicks(Pc& pc, bool catchUp) {
  if (!pc.interruptsEnabled()) return false;
  double elapsed = std::chrono::duration<double>(Clock::now() - tickOrigin_).count();
  uint64_t due = uint64_t(elapsed * kTicksPerSecond);
  if (due <= ticksRaised_) return false;
  uint64_t n = due - ticksRaised_;
  if (!catchUp) {
    // A hook runs on every tick: a stall is caught up a few at a time, and
    // a long one dropped, rather than run all at once.
    if (n > kMaxBacklog) {
      ticksRaised_ = due - kMaxBacklog;
      n = kMaxBacklog;
    }
    n = std::min<uint64_t>(n, kTickBatch);
  } else {
    // Nobody but the BIOS counts them: all at once, so the clock is right.
    n = std::min<uint64_t>(n, kTicksPerDay);
    ticksRaised_ = due - n;
  }
  for (uint64_t i = 0; i < n; ++i) pc.timerTick();
  ticksRaised_ += n;
  return true;
}

void TerminalHost::idle(Pc& pc, Poll poll) {
  readInput(0);
  bool hooked = programHooksTimer(pc);
  bool acted = deliverTicks(pc, !hooked);
  acted = deliverInput(pc, poll) || acted;
  presentIfDue(pc, Clock::now());
  RestPolicy::Sleep sleep = rest_.decide(pc, poll);
  if (acted || actedLast_) {
    actedLast_ = acted;
    return;
  }
  if (sleep == RestPolicy::Sleep::None) return;
  // How long to sleep: until input at rest, else until the next tick; a
  // frame held back by the pacing and a pending ESC wake sooner.
  bool rest = sleep == RestPolicy::Sleep::UntilInput && input_.empty();
  Clock::time_point now = Clock::now();
  Clock::time_point wake = Clock::time_point::max();
  if (!rest) {
    wake = tickOrigin_ + std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>((ticksRaised_ + 1) / kTicksPerSecond));
  }
  bool changed = pc.vga().displayGeneration() != presentedGeneration_ || !presented_ || redraw_;
  if (changed) wake = std::min(wake, lastPresent_ + framePeriod_);
  if (decoder_.pending()) wake = std::min(wake, escapeSince_ + kEscapeWait);
  // An open sound device is closed after a quiet spell.
  if (speaker_.open()) wake = std::min(wake, now + std::chrono::seconds(1));
  int timeout = -1;
  if (wake != Clock::time_point::max()) {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(wake - now).count();
    timeout = int(std::clamp<int64_t>((us + 999) / 1000, 0, 1000));
  }
  readInput(timeout);
  acted = deliverTicks(pc, !hooked);
  acted = deliverInput(pc, poll) || acted;
  presentIfDue(pc, Clock::now());
  speaker_.closeWhenQuiet();
  actedLast_ = acted;
}

void TerminalHost::presentIfDue(Pc& pc, Clock::time_point now) {
  uint64_t generation = pc.vga().displayGeneration();
  if (generation == presentedGeneration_ && presented_ && !redraw_) return;
  if (presented_ && now < lastPresent_ + framePeriod_) return;
  presentedGeneration_ = generation;
  presentNow(pc);
  lastPresent_ = now;
}

void TerminalHost::presentNow(Pc& pc) {
  Clock::time_point began = Clock::now();
  presentedGeneration_ = pc.vga().displayGeneration();
  std::string out;
  bool text = pc.vga().textMode();
  if (text != shownText_ || redraw_) {
    out += "\033[0m\033[2J";
    encoder_.invalidate();
    shownCells_ = term::CellGrid{};
    noteShown_ = false;
  }
  shownText_ = text;
  redraw_ = false;
  if (text) {
    drawText(pc, out);
  } else {
    drawGraphics(pc, out);
  }
  presented_ = true;
  if (out.empty()) return;
  lastFrameBytes_ = out.size();
  bytesWritten_ += out.size();
  auto encoded = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - began);
  tty_.write(out);
  logEvent("frame", out.size(), encoded.count());
}

void TerminalHost::drawText(Pc& pc, std::string& out) {
  term::TextScreen screen;
  readTextScreen(pc, colours_, screen);
  bool small = size_.cols < screen.grid.cols || size_.rows < screen.grid.rows;
  if (small) {
    if (!tooSmall_ || out.size() > 0) {
      out += "\033[0m\033[2J\033[H";
      out += "Please enlarge the terminal to " + std::to_string(screen.grid.cols) + " x " +
             std::to_string(screen.grid.rows) + " (it is " + std::to_string(size_.cols) + " x " +
             std::to_string(size_.rows) + ")";
    }
    tooSmall_ = true;
    shownCells_ = term::CellGrid{};
    return;
  }
  if (tooSmall_) out += "\033[0m\033[2J";
  tooSmall_ = false;
  std::string cells;
  writeCells(screen.grid, shownCells_, 0, 0, colours_, cells);
  // The cursor is written again only when something moved it: a blink or
  // a tick alone sends nothing.
  bool cursorSame = screen.cursorShown == cursorShown_ && screen.cursorRow == cursorRow_ &&
                    screen.cursorCol == cursorCol_;
  if (cells.empty() && cursorSame) return;
  out += "\033[?25l" + cells;
  if (screen.cursorShown) {
    moveTo(screen.cursorRow, screen.cursorCol, out);
    out += "\033[?25h";
  }
  cursorShown_ = screen.cursorShown;
  cursorRow_ = screen.cursorRow;
  cursorCol_ = screen.cursorCol;
}

void TerminalHost::drawGraphics(Pc& pc, std::string& out) {
  tooSmall_ = false;
  pc.vga().render(picture_);
  size_t before = out.size();
  encoder_.encode(picture_, out);
  if (!noteShown_) {
    std::string note;
    if (!warning_.empty()) {
      note = warning_;
    } else if (encoder_.graphics() == term::Graphics::Symbols) {
      note =
          "Drawn in symbols: xterm -ti vt340, foot, mlterm, WezTerm, kitty and iTerm2 show pixels";
    } else if (encoder_.factor() == 0) {
      note = "Enlarge the terminal to " + std::to_string(640) + " x " + std::to_string(480) +
             " pixels or more for a sharp picture";
    }
    if (!note.empty()) {
      if (int(note.size()) > size_.cols) note.resize(size_t(std::max(0, size_.cols)));
      moveTo(size_.rows - 1, 0, out);
      out += "\033[0;2m" + note + "\033[0m";
    }
    noteShown_ = true;
  }
  if (out.size() > before) out += "\033[?25l";
}

void TerminalHost::speakerChanged(Pc& pc) {
  bool on = pc.timer().speakerOn();
  // The sound device where there is one; else the terminal's bell, once a tone.
  if (!speaker_.setTone(on, pc.timer().channel2Divisor()) && on && !speakerWasOn_ &&
      Clock::now() - lastBell_ > kBellGap) {
    lastBell_ = Clock::now();
    tty_.write("\a");
  }
  speakerWasOn_ = on;
}

void TerminalHost::logEvent(const char* what, size_t bytes, int64_t encodeNs) {
  if (!frameLog_) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::fprintf(frameLog_, "%s %lld %zu %lld\n", what,
               (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec, bytes, (long long)encodeNs);
  std::fflush(frameLog_);
}

}  // namespace platform
