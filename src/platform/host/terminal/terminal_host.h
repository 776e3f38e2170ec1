#pragma once
// The terminal front-end: the emulated display drawn in the terminal the
// program runs in (graphics modes as pixels or symbols, text modes as
// character cells), the terminal's keys and mouse reports as the PC's
// keyboard and mouse, and the bell for the speaker; the clock, the input
// queue and the rest are the core's. The speaker sounds through SDL's audio
// where a sound device exists, else as the terminal's bell.
//
// Environment: MORVEL_GRAPHICS=sixel|kitty|iterm2|symbols overrides the
// choice made from the terminal's answers. MORVEL_FRAME_LOG=FILE
// (core/frame_log.h) is detailed: each frame's size and encoding time too.
#include <chrono>
#include <memory>
#include <string>

#include "platform/host/core/front_end_core.h"
#include "platform/host/host.h"
#include "platform/host/terminal/cells.h"
#include "platform/host/terminal/input_decoder.h"
#include "platform/host/terminal/picture_encoder.h"
#include "platform/host/terminal/probe.h"
#include "platform/host/terminal/speaker.h"
#include "platform/host/terminal/text_cells.h"
#include "platform/host/terminal/tty.h"
#include "platform/pc.h"
#include "platform/vga/vga.h"

namespace platform {

class TerminalHost : public Host, private core::FrontEndCore::Face {
 public:
  using Clock = std::chrono::steady_clock;

  struct Settings {
    int in = 0, out = 1;
    std::string graphics;  // MORVEL_GRAPHICS
    std::string term, termProgram, colorTerm;
    int probeTimeoutMs = 1000;
    // The locale names UTF-8; else the terminal is asked whether it takes it.
    bool utf8Locale = true;
  };
  static Settings settingsFromEnvironment();

  // Takes over the terminal; null and the reason when there is none.
  static std::unique_ptr<TerminalHost> open(Pc& pc, const Settings& s, std::string& error);
  ~TerminalHost() override;

  void idle(Pc& pc, Poll poll) override;
  void speakerChanged(Pc& pc) override;
  void shutdown(Pc& pc, int exitCode) override;
  void keepTicking() override { core_.keepTicking(); }
  void playRecording(std::function<bool()> playing) override {
    core_.playRecording(std::move(playing));
  }

  // For the tests and benchmarks.
  const term::Capabilities& capabilities() const { return caps_; }
  const std::string& graphicsWarning() const { return warning_; }
  const term::PictureEncoder& encoder() const { return encoder_; }
  // The graphics screen as text and symbols, when it is drawn so.
  const term::TextCells* textCells() const { return textCells_ ? &cells_ : nullptr; }
  bool utf8() const { return utf8_; }
  uint64_t bytesWritten() const { return bytesWritten_; }
  size_t lastFrameBytes() const { return lastFrameBytes_; }
  uint64_t wakeUps() const { return wakeUps_; }
  size_t queuedInput() const { return core_.input().size(); }
  // Draws the display now if it changed, ignoring the frame pacing.
  void presentNow(Pc& pc);

 private:
  explicit TerminalHost(Pc& pc);
  bool start(const Settings& s, std::string& error);
  void probe(int timeoutMs);
  // Asks the terminal whether it takes UTF-8 (when the locale does not say).
  bool askUtf8(int timeoutMs);
  void layout();
  // The face the core drives: reads what the terminal sent, waiting up to
  // timeoutMs (-1: for ever).
  void read(Pc& pc, int timeoutMs) override;
  void present(Pc& pc, bool changed) override;
  core::Clock::time_point wakeBy(bool resting, core::Clock::time_point now) override;
  void woke() override { speaker_.closeWhenQuiet(); }
  void takeEvents();
  void onMouse(const term::InputEvent& e);
  void redraw();
  void drawText(Pc& pc, std::string& out);
  void drawGraphics(Pc& pc, std::string& out);
  void releaseHeld();
  bool suspend();
  void answerHangUp();

  Pc& pc_;
  term::Tty tty_;
  Settings settings_;
  term::Capabilities caps_;
  term::InputDecoder decoder_;
  std::vector<term::InputEvent> events_;
  term::PictureEncoder encoder_;
  // Symbols with the text on the program's grid, where the terminal has room.
  term::TextCells cells_;
  bool textCells_ = false;
  bool cellsShown_ = false;  // the last graphics frame went through the text grid
  bool utf8_ = true;         // the terminal takes UTF-8; else ASCII is written
  term::Graphics graphics_ = term::Graphics::Symbols;
  std::string warning_;  // a forced protocol the terminal does not take
  term::Colours colours_ = term::Colours::Ansi16;
  term::TermSize size_;
  bool kittyKeys_ = false;

  // Input: a type-ahead of kTypeAhead keys.
  core::FrontEndCore core_;
  Clock::time_point escapeSince_{};
  std::vector<ScanBytes> held_;  // kitty presses whose release is owed

  // Picture.
  Picture picture_;
  bool redraw_ = true;  // the terminal's screen is to be cleared and drawn afresh
  bool shownText_ = false;
  bool noteShown_ = false;
  // Through tmux (placeholders): the pane lost the focus, and frames were
  // sent since, which tmux may have kept from a hidden pane's terminal.
  bool unfocused_ = false, drawnUnfocused_ = false;
  // The pictures once more a while after the focus came back (see takeEvents).
  Clock::time_point redrawAt_ = Clock::time_point::max();
  bool tooSmall_ = false;
  bool cursorShown_ = false;
  int cursorRow_ = -1, cursorCol_ = -1;
  term::CellGrid shownCells_;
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
};

std::unique_ptr<Host> makeTerminalHost(Pc& pc, std::string& error);

}  // namespace platform
