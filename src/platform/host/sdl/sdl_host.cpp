#include "platform/host/sdl/sdl_host.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/bios/timer.h"

namespace platform {

namespace {

constexpr const char* kTitle = "Morvel";
constexpr int kPictureW = 640, kPictureH = 480;
// Ticks raised at one idle point at most, when catching up after a stall.
constexpr int kTickBatch = 3;

std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Why no window could open, naming where one was looked for.
std::string noDisplay() {
  std::string x = environment("DISPLAY"), wayland = environment("WAYLAND_DISPLAY");
  if (x.empty() && wayland.empty()) return "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
  std::string where;
  if (!wayland.empty()) where = "WAYLAND_DISPLAY=" + wayland;
  if (!x.empty()) where += (where.empty() ? "DISPLAY=" : " or DISPLAY=") + x;
  return "no display answers at " + where;
}

}  // namespace

std::unique_ptr<Host> makeSdlHost(Pc& pc, std::string& error) {
  return SdlHost::open(pc, error);
}

SdlHost::SdlHost(Pc& pc) : pc_(pc) {}

std::unique_ptr<SdlHost> SdlHost::open(Pc& pc, std::string& error) {
  std::unique_ptr<SdlHost> host(new SdlHost(pc));
  if (!host->openWindow(error)) return nullptr;
  return host;
}

bool SdlHost::openWindow(std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The software renderer over shared memory opens in a fraction of the
  // time a GL context takes (about 60 ms against 150 ms to the first frame),
  // and the picture changes only now and then. SDL_RENDER_DRIVER overrides.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SIGINT and SIGTERM keep ending the process, as in the terminal; only the
  // window's close button asks the program to exit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Without a display server's address only the console's display (KMS) is
  // left to try; asking the others would only have them complain.
  bool asked = !environment("SDL_VIDEODRIVER").empty();
  bool addressed = !environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty();
  if (!asked && !addressed)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "kmsdrm", SDL_HINT_OVERRIDE);
  int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (failed != 0) {
    error = "cannot open a window: ";
    if (!asked && !addressed) error += noDisplay() + ", and none on the console: ";
    error += SDL_GetError();
    return false;
  }
  // Where no display answers SDL falls back to a driver that shows nothing:
  // a window nobody sees would wait for keys for ever. Only a driver asked
  // for by name (the tests' offscreen one) may be invisible.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!asked && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    error = "cannot open a window: " + noDisplay();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // Twice the picture when the desktop has room for it, so that it is not tiny.
  int factor = 2;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    factor =
        std::clamp(std::min(usable.w * 9 / 10 / kPictureW, usable.h * 9 / 10 / kPictureH), 1, 3);
  }
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  int w = kPictureW * factor, h = kPictureH * factor;
  bool fullscreen = false;
  placeWindow(x, y, w, h, fullscreen);
  window_ = SDL_CreateWindow(kTitle, x, y, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                 (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kPictureW / 2, kPictureH / 2);
  // No vsync: presenting must never block the emulation; frames are paced
  // here, at most one a refresh.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
    framePeriod_ = std::chrono::microseconds(1000000 / mode.refresh_rate);
  }
  SDL_ShowCursor(SDL_DISABLE);
  // The layout's characters come as text events beside the key presses.
  SDL_StartTextInput();
  SDL_StopTextInput();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);

  const char* mouse = std::getenv("MORVEL_MOUSE");
  captureMode_ = mouse && std::strcmp(mouse, "capture") == 0;
  if (captureMode_) SDL_ShowCursor(SDL_ENABLE);
  if (const char* log = std::getenv("MORVEL_FRAME_LOG"); log && *log) {
    frameLog_ = std::fopen(log, "a");
  }

  // The BIOS clock counts from midnight of the host's local time.
  uint32_t ticks = sdl::timeOfDayTicks();
  pc_.poke16(0x40, 0x6C, uint16_t(ticks));
  pc_.poke16(0x40, 0x6E, uint16_t(ticks >> 16));
  ticks_.start(Clock::now());
  releaseStaleModifiers(pc_);
  return true;
}

SdlHost::~SdlHost() {
  closeAll();
}

void SdlHost::shutdown(Pc&, int) {
  // The process ends without running destructors; leave the desktop tidy.
  closeAll();
}

void SdlHost::placeWindow(int& x, int& y, int& w, int& h, bool& fullscreen) const {
  // The header may come from a damaged image: a place no desktop has is ignored.
  const ImageHeader& header = pc_.image().header();
  fullscreen = header.windowFullscreen == 1;
  if (header.windowPlaced != 1) return;
  auto within = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
  if (!within(header.windowW, kPictureW / 2, 16384) ||
      !within(header.windowH, kPictureH / 2, 16384) || !within(header.windowX, -16384, 16384) ||
      !within(header.windowY, -16384, 16384)) {
    return;
  }
  x = header.windowX;
  y = header.windowY;
  w = header.windowW;
  h = header.windowH;
}

void SdlHost::rememberPlace() {
  if (!window_) return;
  ImageHeader& header = pc_.image().header();
  bool full = SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP);
  header.windowFullscreen = full ? 1 : 0;
  // Full screen keeps the place the window had before, to come back to.
  if (full) return;
  SDL_GetWindowPosition(window_, &header.windowX, &header.windowY);
  SDL_GetWindowSize(window_, &header.windowW, &header.windowH);
  // The position is the inside's, but a new window is placed by its frame's
  // corner: without the frame, each window would open lower than the last.
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
    header.windowX -= left;
    header.windowY -= top;
  }
  header.windowPlaced = 1;
}

void SdlHost::watchDescriptor(int fd) {
  if (!waker_) {
    if (fd < 0) return;
    static const Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent == Uint32(-1)) return;
    waker_ = std::make_unique<sdl::DescriptorWaker>(wakeEvent);
  }
  waker_->watch(fd);
}

std::string SdlHost::clipboardText() {
  if (!window_ || !SDL_HasClipboardText()) return {};
  char* text = SDL_GetClipboardText();
  std::string s = text ? text : "";
  SDL_free(text);
  return s;
}

void SdlHost::closeAll() {
  waker_.reset();
  rememberPlace();
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
  captured_ = false;
  speaker_.close();
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  window_ = nullptr;
  if (frameLog_) std::fclose(frameLog_);
  frameLog_ = nullptr;
}

void SdlHost::idle(Pc& pc, Poll poll) {
  if (!window_) return;
  if (waker_) waker_->rearm();
  pumpEvents(pc);
  bool acted = deliverInput(pc, poll);
  acted = deliverTicks(pc) || acted;
  Clock::time_point now = Clock::now();
  presentIfDue(pc, now);
  RestPolicy::Sleep sleep = rest_.decide(pc, poll);
  // The first idle after something happened returns at once: the program
  // gets to handle it (and draw) before anything waits.
  if (acted || actedLast_ || sleep == RestPolicy::Sleep::None) {
    actedLast_ = acted;
    return;
  }
  // The watched descriptor's input, seen before the wait (its event taken by
  // a pump above), is the caller's to read now: no wait may sleep through it.
  if (waker_ && waker_->hasInput()) {
    actedLast_ = false;
    return;
  }
  // At rest (a key awaited, no hook of the program on the timer) only input,
  // a frame due and a quiet speaker wake the window.
  resting_ = sleep == RestPolicy::Sleep::UntilInput && input_.empty();
  Clock::time_point wake = wakeTime();
  if (wake == Clock::time_point::max()) {
    SDL_Event e;
    if (SDL_WaitEvent(&e)) takeEvent(pc, e);
    pumpEvents(pc);
  } else if (auto wait = std::chrono::duration_cast<std::chrono::microseconds>(wake - now).count();
             wait > 0) {
    // Round up, so that a wake-up never comes just before the deadline and spins.
    int ms = int(std::min<int64_t>((wait + 999) / 1000, 1000));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms)) takeEvent(pc, e);
    pumpEvents(pc);
  }
  resting_ = false;
  acted = deliverInput(pc, poll);
  acted = deliverTicks(pc) || acted;
  presentIfDue(pc, Clock::now());
  speaker_.closeWhenQuiet();
  actedLast_ = acted;
}

SdlHost::Clock::time_point SdlHost::wakeTime() const {
  Clock::time_point t = resting_ ? Clock::time_point::max() : ticks_.nextDue();
  // The sound device closes after a quiet spell.
  if (resting_ && speaker_.open()) t = std::min(t, Clock::now() + std::chrono::seconds(1));
  bool changed = pc_.vga().displayGeneration() != presentedGeneration_ || !presentedOnce_;
  if (changed || repaint_) t = std::min(t, lastPresent_ + framePeriod_);
  return t;
}

bool SdlHost::deliverTicks(Pc& pc) {
  if (!pc.interruptsEnabled()) return false;
  // With no hook of the program on them, the ticks missed while the window
  // slept are raised at once, so the BIOS clock is right when it wakes.
  uint64_t n = programHooksTimer(pc) ? uint64_t(ticks_.take(Clock::now(), kTickBatch))
                                     : ticks_.takeAll(Clock::now());
  for (uint64_t i = 0; i < n; ++i) pc.timerTick();
  return n > 0;
}

void SdlHost::presentIfDue(Pc& pc, Clock::time_point now) {
  uint64_t generation = pc.vga().displayGeneration();
  bool changed = generation != presentedGeneration_ || !presentedOnce_;
  if (!changed && !repaint_) return;
  if (presentedOnce_ && now < lastPresent_ + framePeriod_) return;
  if (changed) {
    pc.vga().render(picture_);
    pictureIsText_ = pc.vga().textMode();
    presentedGeneration_ = generation;
  }
  present();
  lastPresent_ = now;
  presentedOnce_ = true;
  repaint_ = false;
  logEvent("frame");
}

void SdlHost::present() {
  if (picture_.width <= 0 || picture_.height <= 0 ||
      picture_.pixels.size() < size_t(picture_.width) * picture_.height) {
    return;
  }
  if (!texture_ || textureW_ != picture_.width || textureH_ != picture_.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 picture_.width, picture_.height);
    if (!texture_) return;
    textureW_ = picture_.width;
    textureH_ = picture_.height;
  }
  SDL_UpdateTexture(texture_, nullptr, picture_.pixels.data(), picture_.width * 4);
  int outW, outH;
  sdl::Viewport v = viewport(outW, outH);
  SDL_Rect dst{v.x, v.y, v.w, v.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

sdl::Viewport SdlHost::viewport(int& outW, int& outH) const {
  if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) {
    SDL_GetWindowSize(window_, &outW, &outH);
  }
  int w = textureW_ > 0 ? textureW_ : kPictureW;
  int h = textureH_ > 0 ? textureH_ : kPictureH;
  return sdl::fitPicture(w, h, outW, outH);
}

void SdlHost::logEvent(const char* what) {
  if (!frameLog_) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::fprintf(frameLog_, "%s %lld\n", what, (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
  std::fflush(frameLog_);
}

// The program's sound: the speaker follows port 61h and PIT channel 2.
void SdlHost::speakerChanged(Pc& pc) {
  speaker_.setTone(pc.timer().speakerOn(), pc.timer().channel2Divisor());
}

}  // namespace platform
