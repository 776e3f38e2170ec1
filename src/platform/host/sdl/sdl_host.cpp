#include "platform/host/sdl/sdl_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/bios/timer.h"
#include "platform/vga/vga.h"

namespace platform {

namespace {

constexpr const char* kTitle = "Morvel";
constexpr int kPictureW = 640, kPictureH = 480;
// The smallest window that shows every mode at 4:3 with every pixel: the 720
// columns of text. Smaller (fullscreen on a small screen, a desktop that
// ignores the hint) the picture is averaged, never thinned out.
constexpr int kMinimumW = 720, kMinimumH = 540;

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

SdlHost::SdlHost(Pc& pc) : pc_(pc), core_(*this, {.input = {}, .drawsBlink = true}) {}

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
  int w = std::max(kPictureW * factor, kMinimumW), h = std::max(kPictureH * factor, kMinimumH);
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
  SDL_SetWindowMinimumSize(window_, kMinimumW, kMinimumH);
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
    core_.frames().setPeriod(std::chrono::microseconds(1000000 / mode.refresh_rate));
  }
  SDL_ShowCursor(SDL_DISABLE);
  // The layout's characters come as text events beside the key presses
  // (dead keys, compose and AltGr included) and from input methods.
  SDL_StartTextInput();
  pcKeys_ = sdl::pcKeysByLabel(SDL_GetKeyFromScancode);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);

  const char* mouse = std::getenv("MORVEL_MOUSE");
  captureMode_ = mouse && std::strcmp(mouse, "capture") == 0;
  if (captureMode_) SDL_ShowCursor(SDL_ENABLE);
  openPads();
  core_.start(pc_);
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
  closePads();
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
  core_.log().close();
}

void SdlHost::idle(Pc& pc, Poll poll) {
  if (!window_) return;
  if (waker_) waker_->rearm();
  core_.idle(pc, poll);
}

bool SdlHost::inputElsewhere() {
  // The watched descriptor's input, seen before the wait (its event taken by
  // a pump), is the caller's to read now: no wait may sleep through it.
  return waker_ && waker_->hasInput();
}

void SdlHost::read(Pc& pc, int timeoutMs) {
  // The watched descriptor's input, seen before the wait (its event taken by
  // a pump), is the caller's to read now: no wait may sleep through it.
  if (waker_ && waker_->hasInput()) timeoutMs = 0;
  SDL_Event e;
  if (timeoutMs < 0) {
    if (SDL_WaitEvent(&e)) takeEvent(pc, e);
  } else if (timeoutMs > 0) {
    if (SDL_WaitEventTimeout(&e, timeoutMs)) takeEvent(pc, e);
  }
  pumpEvents(pc);
  stepPad(pc);
}

core::Clock::time_point SdlHost::wakeBy(bool resting, core::Clock::time_point now) {
  // The sound device closes after a quiet spell.
  // A controller's stick held moves the pointer a step a frame.
  if (padPointer_.moving()) return now + std::chrono::milliseconds(16);
  if (resting && speaker_.open()) return now + std::chrono::seconds(1);
  return core::Clock::time_point::max();
}

void SdlHost::present(Pc& pc, bool changed) {
  if (changed) {
    pc.vga().render(picture_);
    pictureIsText_ = pc.vga().textMode();
    textureStale_ = true;
  }
  show();
  core_.log().write("frame");
}

void SdlHost::show() {
  if (picture_.width <= 0 || picture_.height <= 0 ||
      picture_.pixels.size() < size_t(picture_.width) * picture_.height) {
    return;
  }
  textureW_ = picture_.width;
  textureH_ = picture_.height;
  int outW, outH;
  core::Viewport v = viewport(outW, outH);
  if (v.w <= 0 || v.h <= 0) return;
  // A whole factor on both axes is plain enlargement, which the renderer does;
  // any other size (text, which a monitor showed at 4:3, or a window smaller
  // than the mode) is scaled by area here, so that no column or row is lost
  // or doubled.
  const bool whole = v.w % picture_.width == 0 && v.h % picture_.height == 0;
  const int texW = whole ? picture_.width : v.w, texH = whole ? picture_.height : v.h;
  if (!texture_ || texturePixelsW_ != texW || texturePixelsH_ != texH) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 texW, texH);
    if (!texture_) return;
    texturePixelsW_ = texW;
    texturePixelsH_ = texH;
    textureStale_ = true;
    scaledFrom_.clear();  // all of it anew
  }
  if (textureStale_) {
    if (whole) {
      SDL_UpdateTexture(texture_, nullptr, picture_.pixels.data(), picture_.width * 4);
    } else {
      // Only the rows that changed since the picture scaled last (a cursor's
      // blink is two).
      const size_t w = size_t(picture_.width);
      int from = 0, to = picture_.height;
      if (scaledFrom_.size() == picture_.pixels.size()) {
        auto rowSame = [&](int y) {
          return std::equal(picture_.pixels.begin() + ptrdiff_t(y * w),
                            picture_.pixels.begin() + ptrdiff_t((y + 1) * w),
                            scaledFrom_.begin() + ptrdiff_t(y * w));
        };
        while (from < to && rowSame(from)) ++from;
        while (to > from && rowSame(to - 1)) --to;
      }
      int outFrom, outTo;
      scaler_.scale(picture_.pixels.data(), picture_.width, picture_.height, v.w, v.h, from, to,
                    outFrom, outTo);
      if (outTo > outFrom) {
        SDL_Rect rows{0, outFrom, v.w, outTo - outFrom};
        SDL_UpdateTexture(texture_, &rows, scaler_.output().data() + size_t(outFrom) * v.w,
                          v.w * 4);
      }
      scaledFrom_ = picture_.pixels;
    }
    textureStale_ = false;
  }
  SDL_Rect dst{v.x, v.y, v.w, v.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

core::Viewport SdlHost::viewport(int& outW, int& outH) const {
  if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) {
    SDL_GetWindowSize(window_, &outW, &outH);
  }
  int w = textureW_ > 0 ? textureW_ : kPictureW;
  int h = textureH_ > 0 ? textureH_ : kPictureH;
  return core::fitPicture(w, h, outW, outH);
}

// The program's sound: the speaker follows port 61h and PIT channel 2.
void SdlHost::speakerChanged(Pc& pc) {
  speaker_.setTone(pc.timer().speakerOn(), pc.timer().channel2Divisor());
}

}  // namespace platform
