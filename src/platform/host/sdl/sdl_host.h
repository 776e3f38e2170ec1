#pragma once
// The window front-end: the emulated display in a desktop window, the host's
// keyboard as a PC keyboard, its pointer as the mouse, its sound device as the
// PC speaker, and timer ticks on the real clock.
//
// Environment: MORVEL_MOUSE=capture asks for a captured (relative) mouse,
// entered by a click and released with Ctrl+F10; the default follows the host
// pointer seamlessly. MORVEL_FRAME_LOG=FILE appends one line per presented
// frame and per key delivered, with the real-time clock in nanoseconds (used
// by the window benchmark).
#include <SDL.h>

#include <bitset>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "platform/host/host.h"
#include "platform/host/rest.h"
#include "platform/host/sdl/descriptor_waker.h"
#include "platform/host/sdl/scancodes.h"
#include "platform/host/sdl/speaker.h"
#include "platform/host/sdl/tick_clock.h"
#include "platform/host/sdl/viewport.h"
#include "platform/pc.h"
#include "platform/vga/vga.h"

namespace platform {

class SdlHost : public Host {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens the window; null and the reason in `error` when there is no display.
  static std::unique_ptr<SdlHost> open(Pc& pc, std::string& error);
  ~SdlHost() override;

  void idle(Pc& pc, Poll poll) override;
  void pointerMoved(Pc& pc, int glassX, int glassY) override;
  void speakerChanged(Pc& pc) override;
  void shutdown(Pc& pc, int exitCode) override;
  void keepTicking() override { rest_.keepTicking(); }
  void watchDescriptor(int fd) override;
  std::string clipboardText() override;

 private:
  explicit SdlHost(Pc& pc);
  bool openWindow(std::string& error);
  void closeAll();
  // The window's place is kept in the PC image's header between starts.
  void placeWindow(int& x, int& y, int& w, int& h, bool& fullscreen) const;
  void rememberPlace();

  // Events: window events at once; input events queued and delivered one at
  // a time, so that a quick click or keystroke is seen down before it is up,
  // and only at the program's input polls: a click made while the program
  // only waits for the clock reaches it when it next reads the mouse.
  void pumpEvents(Pc& pc);
  void takeEvent(Pc& pc, const SDL_Event& e);
  bool deliverInput(Pc& pc, Poll poll);
  // `ch`: the code page 437 character the host's layout types with the key
  // (its SDL_TEXTINPUT), 0 for none.
  void onKey(Pc& pc, const SDL_KeyboardEvent& k, uint8_t ch);
  bool hostShortcut(Pc& pc, const SDL_KeyboardEvent& k);
  void sendBytes(Pc& pc, const sdl::ScanBytes& bytes);
  void onMotion(Pc& pc, const SDL_MouseMotionEvent& m);
  void onButton(Pc& pc, const SDL_MouseButtonEvent& b);
  void releaseAll(Pc& pc);
  void releaseStaleModifiers(Pc& pc);
  void setCaptured(bool captured);
  void requestClose(Pc& pc);

  // Ticks and frames.
  bool deliverTicks(Pc& pc);
  void presentIfDue(Pc& pc, Clock::time_point now);
  void present();
  Clock::time_point wakeTime() const;
  void logEvent(const char* what);

  // Geometry of the window and the picture.
  sdl::Viewport viewport(int& outW, int& outH) const;
  void windowToPicture(double wx, double wy, int& px, int& py) const;

  Pc& pc_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Picture picture_;
  int textureW_ = 0, textureH_ = 0;
  bool pictureIsText_ = false;
  uint64_t presentedGeneration_ = 0;
  bool presentedOnce_ = false;
  bool repaint_ = false;  // the window needs the last picture shown again
  Clock::time_point lastPresent_{};
  Clock::duration framePeriod_ = std::chrono::microseconds(16667);

  sdl::TickClock ticks_;
  bool actedLast_ = false;
  RestPolicy rest_;
  bool resting_ = false;

  // Key presses each followed by their text, when the layout typed one.
  std::deque<SDL_Event> input_;
  bool dropText_ = false;                     // the text belongs to a repeat that was dropped
  std::bitset<SDL_NUM_SCANCODES> sent_;       // make sent, break owed
  std::bitset<SDL_NUM_SCANCODES> swallowed_;  // a host shortcut: its release is ours too
  bool buttonDown_[2] = {false, false};
  bool closeEventLast_ = false;  // the event taken last was the window's close

  bool captureMode_ = false;  // MORVEL_MOUSE=capture
  bool captured_ = false;
  double capturedX_ = 0, capturedY_ = 0;  // the pointer in picture pixels while captured
  bool warpPending_ = false;
  int warpX_ = 0, warpY_ = 0;

  sdl::Speaker speaker_;

  std::FILE* frameLog_ = nullptr;

  std::unique_ptr<sdl::DescriptorWaker> waker_;
};

// What the boot code calls; the same as SdlHost::open.
std::unique_ptr<Host> makeSdlHost(Pc& pc, std::string& error);

}  // namespace platform
