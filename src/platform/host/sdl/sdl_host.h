#pragma once
// The window front-end: the emulated display in a desktop window, the host's
// keyboard as a PC keyboard (characters as the user's layout types them), its
// pointer and any game controller as the mouse, its sound device as the PC
// speaker; the clock, the input queue and the rest are the core's.
//
// Environment: MORVEL_MOUSE=capture asks for a captured (relative) mouse,
// entered by a click and released with Ctrl+F10; the default follows the host
// pointer seamlessly. MORVEL_FRAME_LOG=FILE (core/frame_log.h) is used by the
// window benchmark.
#include <SDL.h>

#include <array>
#include <bitset>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/core/front_end_core.h"
#include "platform/host/core/viewport.h"
#include "platform/host/host.h"
#include "platform/host/sdl/descriptor_waker.h"
#include "platform/host/sdl/gamepad.h"
#include "platform/host/sdl/scancodes.h"
#include "platform/host/sdl/speaker.h"
#include "platform/pc.h"
#include "platform/vga/vga.h"

namespace platform {

class SdlHost : public Host, private core::FrontEndCore::Face {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens the window; null and the reason in `error` when there is no display.
  static std::unique_ptr<SdlHost> open(Pc& pc, std::string& error);
  ~SdlHost() override;

  void idle(Pc& pc, Poll poll) override;
  void pointerMoved(Pc& pc, int glassX, int glassY) override;
  void speakerChanged(Pc& pc) override;
  void shutdown(Pc& pc, int exitCode) override;
  void keepTicking() override { core_.keepTicking(); }
  void playRecording(std::function<bool()> playing) override {
    core_.playRecording(std::move(playing));
  }
  void watchDescriptor(int fd) override;
  std::string clipboardText() override;

 private:
  explicit SdlHost(Pc& pc);
  bool openWindow(std::string& error);
  void closeAll();
  // The window's place is kept in the PC image's header between starts.
  void placeWindow(int& x, int& y, int& w, int& h, bool& fullscreen) const;
  void rememberPlace();

  // The face the core drives.
  void read(Pc& pc, int timeoutMs) override;
  void present(Pc& pc, bool changed) override;
  core::Clock::time_point wakeBy(bool resting, core::Clock::time_point now) override;
  void woke() override { speaker_.closeWhenQuiet(); }
  bool inputElsewhere() override;

  // Events: window events at once; the keyboard's and the pointer's as the
  // PC's input into the core's queue.
  void pumpEvents(Pc& pc);
  void takeEvent(Pc& pc, const SDL_Event& e);
  void onKey(Pc& pc, const SDL_KeyboardEvent& k);
  void onText(const char* utf8);
  // The press taken last, until its text came or the read ended without it.
  void queuePress(uint8_t character);
  void settlePress();
  bool hostShortcut(Pc& pc, const SDL_KeyboardEvent& k);
  void onMotion(Pc& pc, const SDL_MouseMotionEvent& m);
  void onButton(const SDL_MouseButtonEvent& b);
  void releaseAll(Pc& pc);
  void releaseStaleModifiers(Pc& pc);
  // Game controllers: the stick and d-pad as the pointer, A and B as the
  // buttons, Start and Back as Enter and Esc; plugged in and out at will.
  void openPads();
  void closePads();
  void onPad(Pc& pc, const SDL_Event& e);
  void padKey(uint8_t make, bool down, bool& held);
  void releasePad();
  void stepPad(Pc& pc);
  void setCaptured(bool captured);
  void requestClose(Pc& pc);

  void show();

  // Geometry of the window and the picture.
  core::Viewport viewport(int& outW, int& outH) const;
  void windowToPicture(double wx, double wy, int& px, int& py) const;

  Pc& pc_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Picture picture_;
  int textureW_ = 0, textureH_ = 0;              // the picture's size, as shown last
  int texturePixelsW_ = 0, texturePixelsH_ = 0;  // the texture's: the picture's or scaled
  bool textureStale_ = true;
  core::AreaScaler scaler_;
  std::vector<uint32_t> scaledFrom_;  // the picture the scaler's output shows
  bool pictureIsText_ = false;

  core::FrontEndCore core_;

  // A key press waits here for the text the layout made of it, which
  // follows in the same read. `swallow`: a press the program does not get
  // (a host shortcut, a dropped repeat), whose text is no one's either.
  struct Press {
    bool waiting = false;
    bool swallow = false;
    SDL_Scancode host = SDL_SCANCODE_UNKNOWN, pc = SDL_SCANCODE_UNKNOWN;
  } press_;
  bool textSeen_ = false;                                 // a key press came with its text
  sdl::PcKeys pcKeys_{};                                  // the layout's letters by label
  std::array<SDL_Scancode, SDL_NUM_SCANCODES> sentAs_{};  // the PC key a held key went as
  std::bitset<SDL_NUM_SCANCODES> sent_;                   // make queued, break owed
  std::bitset<SDL_NUM_SCANCODES> swallowed_;  // a host shortcut: its release is ours too
  bool closeEventLast_ = false;               // the event taken last was the window's close

  bool captureMode_ = false;  // MORVEL_MOUSE=capture
  bool captured_ = false;
  double capturedX_ = 0, capturedY_ = 0;  // the pointer in picture pixels while captured
  bool warpPending_ = false;
  int warpX_ = 0, warpY_ = 0;

  sdl::Speaker speaker_;

  bool padsOpen_ = false;  // the controller subsystem is up
  std::vector<SDL_GameController*> pads_;
  sdl::PadPointer padPointer_;
  core::Clock::time_point padStepAt_{};  // the pointer's last step; none while still
  bool padButton_[2] = {false, false}, padEnter_ = false, padEsc_ = false;
  bool glassKnown_ = false;
  int glassX_ = 0, glassY_ = 0;  // where the pointer was sent last, on the glass

  std::unique_ptr<sdl::DescriptorWaker> waker_;
};

// What the boot code calls; the same as SdlHost::open.
std::unique_ptr<Host> makeSdlHost(Pc& pc, std::string& error);

}  // namespace platform
