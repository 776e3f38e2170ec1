#include "platform/host/terminal/terminal_host.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "common/terminal_modes.h"
#include "platform/bios/timer.h"
#include "platform/host/core/viewport.h"
#include "platform/host/headless/key_names.h"
#include "platform/host/terminal/charset.h"

namespace platform {
namespace {

// A lone ESC is the Esc key once nothing follows it for this long.
constexpr auto kEscapeWait = std::chrono::milliseconds(40);
// The second sending of the pictures after the focus came back in tmux.
constexpr auto kRefocusRedraw = std::chrono::milliseconds(500);
constexpr auto kBellGap = std::chrono::milliseconds(150);

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void moveTo(int row, int col, std::string& out) {
  out += "\033[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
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
  s.utf8Locale =
      term::localeIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  return s;
}

std::unique_ptr<Host> makeTerminalHost(Pc& pc, std::string& error) {
  return TerminalHost::open(pc, TerminalHost::settingsFromEnvironment(), error);
}

// A quick click comes in one read; the program sees a button as pressed
// only when a tick passes while it is down, as with a real hand.
TerminalHost::TerminalHost(Pc& pc)
    : pc_(pc), core_(*this, {{.pressLastsATick = true, .typeAhead = term::kTypeAhead}, true}) {}

std::unique_ptr<TerminalHost> TerminalHost::open(Pc& pc, const Settings& s, std::string& error) {
  std::unique_ptr<TerminalHost> host(new TerminalHost(pc));
  if (!host->start(s, error)) return nullptr;
  return host;
}

TerminalHost::~TerminalHost() {
  tty_.close();
}

void TerminalHost::shutdown(Pc&, int) {
  std::string forget;
  encoder_.appendForget(forget);
  if (!forget.empty()) tty_.write(forget);
  tty_.close();
  core_.log().close();
}

bool TerminalHost::start(const Settings& s, std::string& error) {
  settings_ = s;
  if (s.term == "dumb") {
    error = "the terminal (TERM=dumb) cannot draw the menu";
    return false;
  }
  if (!tty_.open(s.in, s.out, error)) return false;
  utf8_ = s.utf8Locale || askUtf8(s.probeTimeoutMs);
  probe(s.probeTimeoutMs);
  term::GraphicsChoice choice = term::chooseGraphics(caps_, s.graphics, s.term, s.termProgram);
  graphics_ = choice.graphics;
  warning_ = choice.warning;
  // Placeholder cells are characters outside code page and locale alike:
  // only where the terminal takes UTF-8.
  if (graphics_ == term::Graphics::KittyPlaceholders && !utf8_) graphics_ = term::Graphics::Symbols;
  colours_ = term::chooseColours(s.term, s.colorTerm, s.termProgram, graphics_);
  kittyKeys_ = caps_.kittyKeyboard;
  decoder_.setKittyKeys(kittyKeys_);
  std::string enter = terminal_modes::enterSequence(
                          caps_.pixelMouse && graphics_ != term::Graphics::Symbols, kittyKeys_) +
                      "\033[2J";
  // The Linux console has no alternate screen: the menu is wiped at the end.
  // kitty's images are wiped first, should the terminal keep them over the
  // screen it goes back to.
  std::string leave = graphics_ == term::Graphics::Kitty ? "\033_Ga=d,d=A,q=2\033\\" : "";
  leave += term::resetSequence();
  if (s.term == "linux") leave += "\033[0m\033[2J\033[H";
  tty_.setModes(enter, leave);
  layout();
  core_.start(pc_);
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
    ssize_t n = ::read(tty_.in(), buf, sizeof buf);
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

bool TerminalHost::askUtf8(int timeoutMs) {
  tty_.write(term::utf8Query());
  Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string got, rest;
  int answer = -1;
  // A bounded answer: a few bytes, whatever else arrives waits as keys.
  while (answer < 0 && got.size() < 256) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{tty_.in(), POLLIN, 0};
    if (poll(&p, 1, int(left)) <= 0) continue;
    char buf[64];
    ssize_t n = ::read(tty_.in(), buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, size_t(n));
    answer = term::utf8Answer(got, rest);
  }
  if (answer < 0) rest = got;
  tty_.write(term::utf8QueryCleanup());
  if (!rest.empty()) decoder_.feed(rest.data(), rest.size(), events_);
  // No answer: UTF-8, as nearly every terminal today takes it.
  return answer != 0;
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
  // The images of the last layout's blocks, where the terminal keeps them.
  std::string forget;
  encoder_.appendForget(forget);
  if (!forget.empty()) tty_.write(forget);
  encoder_.configure(graphics_, size_, colours_, settings_.term == "linux", !utf8_);
  textCells_ = encoder_.graphics() == term::Graphics::Symbols && term::TextCells::fits(size_);
  if (textCells_) cells_.configure(size_, colours_, settings_.term == "linux", !utf8_);
  redraw();
  noteShown_ = false;
  shownCells_ = term::CellGrid{};
}

void TerminalHost::redraw() {
  redraw_ = true;
  core_.frames().repaint();
}

void TerminalHost::read(Pc&, int timeoutMs) {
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
    ssize_t got = ::read(tty_.in(), buf, sizeof buf);
    if (got > 0) {
      decoder_.feed(buf, size_t(got), events_);
      escapeSince_ = Clock::now();
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      term::Tty::noteHangUp();
    }
  }
  if (decoder_.pending() && Clock::now() - escapeSince_ >= kEscapeWait) decoder_.flush(events_);
  takeEvents();
  if (Clock::now() >= redrawAt_) {
    redrawAt_ = Clock::time_point::max();
    if (!unfocused_) redraw();
  }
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
            if (std::erase(held_, make) > 0) core_.input().key(b);
          }
          break;
        }
        if (!core_.input().stroke(t)) break;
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
        if (!e.focusIn) {
          releaseHeld();
        } else if (drawnUnfocused_ && graphics_ == term::Graphics::KittyPlaceholders) {
          // tmux passes a hidden pane's images on only with
          // allow-passthrough all: the cells are kept, the pictures sent again.
          // tmux also drops what a pane passes through while a redraw of
          // the window waits (just after the switch, longer while its
          // terminal is slow to read): once more when that is likely done.
          redraw();
          redrawAt_ = Clock::now() + kRefocusRedraw;
        }
        unfocused_ = !e.focusIn;
        drawnUnfocused_ = false;
        break;
      case term::InputEvent::Kind::Reply:
        break;
    }
  }
  events_.clear();
}

void TerminalHost::answerHangUp() {
  // As a window closed twice: the program leaves its screens, saves changed
  // entries and ends through its own exit. Should it still run a while later
  // (a failed save shows a box nobody can answer), it ends here.
  const Clock::time_point now = Clock::now();
  if (!hangUpAnswered_) {
    hangUpAnswered_ = true;
    hangUpAt_ = now;
    core_.input().close(pc_);
    core_.input().close(pc_);
  } else if (now - hangUpAt_ > kHangUpGrace) {
    tty_.close();
    pc_.exitProcess(1);
  }
}

bool TerminalHost::suspend() {
  // Ctrl-Z, as in any terminal program, when a shell with job control
  // started us (in a process group of our own) and can bring us back. The
  // whole group stops, the launcher with us (the handler stops it); SIGCONT
  // takes the terminal again and draws it afresh.
  if (getpgrp() == getsid(0)) return false;
  releaseHeld();
  // Ourselves first: the terminal is given back before the group stops.
  raise(SIGTSTP);
  return true;
}

void TerminalHost::releaseHeld() {
  // Keys still down when the focus goes would stay down (a stuck Shift
  // shows the lower half); let them go.
  for (const ScanBytes& b : held_) {
    ScanBytes brk = b;
    brk.back() |= 0x80;
    core_.input().key(brk);
  }
  held_.clear();
  for (int b = 0; b < 2; ++b) {
    if (core_.input().downOnceTaken(b)) core_.input().button(b, false);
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
    core::cellToGlass(col, row, gx, gy);
  } else {
    int px, py;
    if (textCells_ && cellsShown_) {
      cells_.cellToPicture(e.x, e.y, px, py);
    } else if (caps_.pixelMouse && graphics_ != term::Graphics::Symbols) {
      encoder_.pixelToPicture(e.x, e.y, px, py);
    } else {
      encoder_.cellToPicture(e.x, e.y, px, py);
    }
    int w = picture_.width > 0 ? picture_.width : 640;
    int h = picture_.height > 0 ? picture_.height : 480;
    core::pictureToGlass(w, h, false, px, py, gx, gy);
  }
  // Every report carries the pointer's place: a press at a new place is
  // seen there, after what waits before it.
  core_.input().motion(pc_, gx, gy);
  if (e.motion || e.button < 0 || e.button > 1) return;
  core_.input().button(e.button, e.down);
}

core::Clock::time_point TerminalHost::wakeBy(bool, core::Clock::time_point now) {
  Clock::time_point wake = Clock::time_point::max();
  // A lone ESC becomes the Esc key when nothing follows it.
  if (decoder_.pending()) wake = escapeSince_ + kEscapeWait;
  // An open sound device is closed after a quiet spell.
  if (speaker_.open()) wake = std::min(wake, now + std::chrono::seconds(1));
  return std::min(wake, redrawAt_);
}

void TerminalHost::idle(Pc& pc, Poll poll) {
  core_.idle(pc, poll);
}

void TerminalHost::present(Pc& pc, bool) {
  presentNow(pc);
}

void TerminalHost::presentNow(Pc& pc) {
  Clock::time_point began = Clock::now();
  core_.frames().shown(pc.vga().displayGeneration());
  std::string out;
  bool text = pc.vga().textMode();
  if (text != shownText_ || redraw_) {
    out += "\033[0m\033[2J";
    encoder_.invalidate();
    cells_.invalidate();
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
  // Keys wait while the terminal is too small to show what they do.
  core_.input().hold(tooSmall_);
  if (out.empty()) return;
  drawnUnfocused_ = drawnUnfocused_ || unfocused_;
  lastFrameBytes_ = out.size();
  bytesWritten_ += out.size();
  auto encoded = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - began);
  tty_.write(out);
  core_.log().write("frame", out.size(), encoded.count());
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
  if (!utf8_) {
    for (term::Cell& c : screen.grid.cells) c.ch = term::asciiOf(c.ch);
  }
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
  // The text grid for the 640-pixel modes; a mode of another width goes
  // to the picture's symbols, each drawn afresh when the other was shown.
  bool cells = textCells_ && term::TextCells::takes(picture_);
  if (cells != cellsShown_) {
    cells_.invalidate();
    encoder_.invalidate();
    noteShown_ = false;
  }
  cellsShown_ = cells;
  if (cells) {
    if (cells_.encode(pc, picture_, out)) noteShown_ = false;
  } else {
    encoder_.encode(picture_, out);
  }
  // The last row holds the note where the terminal has one to spare.
  if (!noteShown_ && (!cellsShown_ || cells_.noteRow())) {
    std::string note;
    if (!warning_.empty()) {
      note = warning_;
    } else if (encoder_.graphics() == term::Graphics::Symbols && !textCells_) {
      // Too small for the text grid: the words cannot be read.
      note = "Enlarge to " + std::to_string(term::TextCells::kCols) + " x " +
             std::to_string(term::TextCells::kRows) + " to read the text";
    } else if (encoder_.graphics() == term::Graphics::Symbols && term::isTmux(caps_)) {
      note = "Drawn in symbols: pixels in tmux need allow-passthrough on and kitty or Ghostty";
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

}  // namespace platform
