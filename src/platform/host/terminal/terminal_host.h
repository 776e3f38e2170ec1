#pragma once
// The terminal front-end: the emulated display drawn in the terminal the
// program runs in (graphics modes as pixels or symbols, text modes as
// character cells), the terminal's keys and mouse reports as the PC's
// keyboard and mouse, timer ticks on the real clock, and the bell for the
// speaker. At rest (a key awaited and no hook of the program on the timer)
// it sleeps until input arrives. The speaker sounds through SDL's audio
// where a sound device exists, else as the terminal's bell.
//
// Environment: MORVEL_GRAPHICS=sixel|kitty|iterm2|symbols overrides the
// choice made from the terminal's answers. MORVEL_FRAME_LOG=FILE appends a
// line per frame written and per key delivered: what, the real-time clock in
// nanoseconds, the frame's size in bytes and the time it took to draw and
// encode in nanoseconds (for the benchmarks).
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "platform/host/host.h"
#include "platform/host/rest.h"
#include "platform/host/terminal/cells.h"
#include "platform/host/terminal/input_decoder.h"
#include "platform/host/terminal/picture_encoder.h"
#include "platform/host/terminal/probe.h"
#include "platform/host/terminal/speaker.h"
#include "platform/host/terminal/tty.h"
#include "platform/pc.h"
#include "platform/vga/vga.h"

namespace platform {

class TerminalHost : public Host {
 public:
  using Clock = std::chrono::steady_clock;

  struct Settings {
    int in = 0, out = 1;
    std::string graphics;  // MORVEL_GRAPHICS
    std::string term, termProgram, colorTerm;
    int probeTimeoutMs = 1000;
  };
  static Settings settingsFromEnvironment();

  // Takes over the terminal; null and the reason when there is none.
  static std::unique_ptr<TerminalHost> open(Pc& pc, const Settings& s, std::string& error);
  ~TerminalHost() override;

  void idle(Pc& pc, Poll poll) override;
  void speakerChanged(Pc& pc) override;
  void shutdown(Pc& pc, int exitCode) override;
  void keepTicking() override { rest_.keepTicking(); }

  // For the tests and benchmarks.
  const term::Capabilities& capabilities() const { return caps_; }
  const std::string& graphicsWarning() const { return warning_; }
  const term::PictureEncoder& encoder() const { return encoder_; }
  uint64_t bytesWritten() const { return bytesWritten_; }
  size_t lastFrameBytes() const { return lastFrameBytes_; }
  uint64_t wakeUps() const { return wakeUps_; }
  size_t queuedInput() const { return input_.size(); }
  // Draws the display now if it changed, ignoring the frame pacing.
  void presentNow(Pc& pc);

 private:
  explicit TerminalHost(Pc& pc) : pc_(pc) {}
  bool start(const Settings& s, std::string& error);
  void probe(int timeoutMs);
  void layout();
  // Reads what the terminal sent, waiting up to timeoutMs (-1: for ever).
  void readInput(int timeoutMs);
  void takeEvents();
  void onMouse(const term::InputEvent& e);
  bool deliverInput(Pc& pc, Poll poll);
  bool deliverTicks(Pc& pc, bool catchUp);
  void presentIfDue(Pc& pc, Clock::time_point now);
  void drawText(Pc& pc, std::string& out);
  void drawGraphics(Pc& pc, std::string& out);
  void releaseHeld();
  bool suspend();
  void answerHangUp();
  void logEvent(const char* what, size_t bytes = 0, int64_t encodeNs = 0);

  Pc& pc_;
  term::Tty tty_;
  Settings settings_;
  term::Capabilities caps_;
  term::InputDecoder decoder_;
  std::vector<term::InputEvent> events_;
  term::PictureEncoder encoder_;
  term::Graphics graphics_ = term::Graphics::Symbols;
  std::string warning_;  // a forced protocol the terminal does not take
  term::Colours colours_ = term::Colours::Ansi16;
  term::TermSize size_;
  bool kittyKeys_ = false;

  // Input for the PC, one key transition or button change an idle point.
  struct Pending {
    enum class Kind : uint8_t { Scan, Button } kind = Kind::Scan;
    ScanBytes bytes;
    int button = 0;
    bool down = false;
    bool startsKey = false;  // the first transition of a key, or a button press
  };
  // Queues a key's transitions, or drops them all when the program has
  // kTypeAhead keys still to take.
  bool queueKey(const std::vector<ScanBytes>& t);
  size_t keysQueued() const;
  // Whether a button is down once the queue has been taken.
  bool queuedDown(int button) const;
  std::deque<Pending> input_;
  Clock::time_point escapeSince_{};
  bool buttonDown_[2] = {false, false};
  uint64_t pressedAtTick_ = 0;
  std::vector<ScanBytes> held_;  // kitty presses whose release is owed

  // Time.
  Clock::time_point tickOrigin_{};
  uint64_t ticksRaised_ = 0;
  bool actedLast_ = false;
  RestPolicy rest_;

  // Picture.
  Picture picture_;
  uint64_t presentedGeneration_ = 0;
  bool presented_ = false;
  bool redraw_ = true;
  bool shownText_ = false;
  bool noteShown_ = false;
  bool tooSmall_ = false;
  bool cursorShown_ = false;
  int cursorRow_ = -1, cursorCol_ = -1;
  term::CellGrid shownCells_;
  Clock::time_point lastPresent_{};
  Clock::duration framePeriod_ = std::chrono::microseconds(16667);
  term::Speaker speaker_;
  Clock::time_point lastBell_{};
  bool speakerWasOn_ = false;

  // After a hang-up: when the program was asked to close.
  static constexpr auto kHangUpGrace = std::chrono::seconds(5);
  bool hangUpAnswered_ = false;
  Clock::time_point hangUpAt_{};

  uint64_t bytesWritten_ = 0;
  size_t lastFrameBytes_ = 0;
  uint64_t wakeUps_ = 0;
  std::FILE* frameLog_ = nullptr;
};

std::unique_ptr<Host> makeTerminalHost(Pc& pc, std::string& error);

}  // namespace platform
