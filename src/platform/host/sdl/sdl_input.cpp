// The window's keyboard and pointer as the PC's keyboard and mouse.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "common/code_page.h"
#include "platform/bios/key_codes.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/host/sdl/code_page.h"
#include "platform/host/sdl/scancodes.h"
#include "platform/host/sdl/screenshot.h"
#include "platform/host/sdl/sdl_host.h"

namespace platform {

namespace {

constexpr const char* kTitle = "Morvel";
constexpr const char* kCapturedTitle = "Morvel - Ctrl+F10 releases the mouse";
// Input waiting beyond this is a stall; repeats are not queued then.
constexpr size_t kRepeatQueueLimit = 2;

core::ScanBytes bytesOf(const sdl::ScanBytes& b) {
  return core::ScanBytes(b.bytes, b.bytes + b.count);
}

}  // namespace

void SdlHost::pumpEvents(Pc& pc) {
  // One read of the display connection, then what it brought.
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) takeEvent(pc, e);
  // A press whose text did not come with it has none.
  settlePress();
}

void SdlHost::takeEvent(Pc& pc, const SDL_Event& e) {
  // SDL follows the close of its last window with a quit event of its own:
  // one click on the close button, one request.
  bool afterClose = closeEventLast_;
  closeEventLast_ = e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE;
  if (e.type == SDL_TEXTINPUT) {
    onText(e.text.text);
    return;
  }
  if (e.type == SDL_TEXTEDITING) return;  // an input method composing: its text comes when done
  settlePress();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.type == SDL_KEYDOWN && e.key.repeat && core_.input().size() >= kRepeatQueueLimit) {
        press_ = {false, true};
        return;
      }
      onKey(pc, e.key);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      onButton(e.button);
      return;
    case SDL_MOUSEMOTION:
      onMotion(pc, e.motion);
      return;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      onPad(pc, e);
      return;
    default:
      break;
  }
  switch (e.type) {
    case SDL_QUIT:
      if (!afterClose) requestClose(pc);
      break;
    case SDL_KEYMAPCHANGED:
      pcKeys_ = sdl::pcKeysByLabel(SDL_GetKeyFromScancode);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          releaseAll(pc);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          core_.frames().repaint();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          requestClose(pc);
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The texture's contents are gone; upload the picture again.
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = nullptr;
      core_.frames().repaint();
      break;
    default:
      break;
  }
}

void SdlHost::onKey(Pc& pc, const SDL_KeyboardEvent& k) {
  SDL_Scancode sc = k.keysym.scancode;
  if (sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) return;
  if (k.type == SDL_KEYDOWN) {
    if (swallowed_[sc]) {
      press_ = {false, true};
      return;
    }
    if (!k.repeat && hostShortcut(pc, k)) {
      swallowed_[sc] = true;
      press_ = {false, true};
      return;
    }
    // Letters by their label, so that Alt and Ctrl with a letter mean the
    // letter on the key; a held key goes up as the key it went down as.
    SDL_Scancode key = sent_[sc] ? sentAs_[sc] : pcKeys_[sc];
    if (sdl::set1Make(key).count == 0) return;
    press_ = {true, false, sc, key};
    // With Ctrl or Alt a key is a command: the layout's text (Alt-a types
    // "a" on X) is not what it types. AltGr (SDL's Mode) is the layout's.
    if (SDL_Keymod(k.keysym.mod) & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) queuePress(0);
    return;
  }
  if (swallowed_[sc]) {
    swallowed_[sc] = false;
    return;
  }
  if (!sent_[sc]) return;
  sent_[sc] = false;
  core_.input().key(bytesOf(sdl::set1Break(sentAs_[sc])));
}

void SdlHost::queuePress(uint8_t character) {
  if (!press_.waiting) return;
  press_.waiting = false;
  // A held key repeats as the keyboard's typematic does: make codes again.
  core_.input().key(bytesOf(sdl::set1Make(press_.pc)), bytesOf(sdl::set1Break(press_.pc)));
  if (character) core_.input().typed(character);
  sent_[press_.host] = true;
  sentAs_[press_.host] = press_.pc;
  press_.swallow = true;  // any further text of this press is its own
}

void SdlHost::settlePress() {
  if (press_.waiting) {
    // A character key that typed nothing on this layout (a dead key, whose
    // character comes with the next key) is nothing for the program; only
    // where the keys were seen to type, so that a display that sends no
    // text still has a keyboard.
    if (textSeen_ && SDL_IsTextInputActive() && sdl::typingKey(press_.host)) {
      press_ = {};
      return;
    }
    queuePress(0);
  }
  press_ = {};
}

void SdlHost::onText(const char* utf8) {
  std::u32string chars;
  const std::string_view text(utf8, strnlen(utf8, sizeof(SDL_TextInputEvent::text)));
  char32_t c;
  for (size_t at = 0; at < text.size() && cp437::nextUtf8(text, at, c);) chars.push_back(c);
  if (press_.waiting && chars.size() == 1) {
    textSeen_ = true;
    queuePress(sdl::cp437FromUnicode(chars[0]));
    return;
  }
  if (press_.swallow) return;
  // Text that is no single key's (an input method's, a compose sequence's):
  // each character as a PC user types one the keyboard has no key for.
  press_ = {};
  for (char32_t u : chars) {
    std::vector<core::ScanBytes> stroke;
    for (const sdl::ScanBytes& b : sdl::altKeypadTransitions(sdl::cp437FromUnicode(u))) {
      stroke.push_back(bytesOf(b));
    }
    core_.input().stroke(stroke);
  }
}

bool SdlHost::hostShortcut(Pc& pc, const SDL_KeyboardEvent& k) {
  SDL_Keymod mod = SDL_Keymod(k.keysym.mod);
  bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL;
  SDL_Scancode sc = k.keysym.scancode;
  if ((alt && !ctrl && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)) ||
      (sc == SDL_SCANCODE_F11 && !alt && !ctrl)) {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    core_.frames().repaint();
    return true;
  }
  if (ctrl && !alt && sc == SDL_SCANCODE_F5) {
    // The picture as the user sees it now, not as it was last presented.
    pc.vga().render(picture_);
    textureStale_ = true;
    std::string error;
    std::string path = sdl::saveScreenshot(picture_, sdl::picturesFolder(), error);
    if (path.empty()) {
      std::fprintf(stderr, "morvel: no screenshot: %s\n", error.c_str());
    } else {
      std::fprintf(stderr, "morvel: screenshot saved as %s\n", path.c_str());
    }
    return true;
  }
  if (ctrl && !alt && sc == SDL_SCANCODE_F10) {
    setCaptured(false);
    return true;
  }
  return false;
}

void SdlHost::releaseAll(Pc& pc) {
  // Keys still down when focus goes would stay down for ever in the BIOS
  // flags (a stuck Shift shows the lower view); let them all go.
  core_.input().releaseAll(pc);
  sent_.reset();
  swallowed_.reset();
  press_ = {};
  padPointer_.reset();
  padStepAt_ = {};
  padButton_[0] = padButton_[1] = padEnter_ = padEsc_ = false;
  setCaptured(false);
}

void SdlHost::releaseStaleModifiers(Pc& pc) {
  // The keyboard is this window's from its start. A modifier the BIOS still
  // holds was let go where no window of this PC saw it: the Ctrl of Ctrl+X or
  // the Alt of Alt+F4 released just after the last window closed. Its release
  // is delivered now; a key really held comes down again with the focus.
  uint8_t flags = pc.peek8(0x40, kbd::kShiftFlags);
  struct Held {
    uint8_t flag;
    SDL_Scancode keys[2];
  };
  static constexpr Held kModifiers[] = {
      {shiftbit::kLeftShift, {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_UNKNOWN}},
      {shiftbit::kRightShift, {SDL_SCANCODE_RSHIFT, SDL_SCANCODE_UNKNOWN}},
      {shiftbit::kCtrl, {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL}},
      {shiftbit::kAlt, {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT}},
  };
  for (const Held& m : kModifiers) {
    if (!(flags & m.flag)) continue;
    for (SDL_Scancode sc : m.keys) {
      if (sc == SDL_SCANCODE_UNKNOWN) continue;
      for (uint8_t b : bytesOf(sdl::set1Break(sc))) pc.keyboardScanCode(b);
    }
  }
}

void SdlHost::setCaptured(bool captured) {
  if (captured == captured_) return;
  if (captured && SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return;
  if (!captured) SDL_SetRelativeMouseMode(SDL_FALSE);
  captured_ = captured;
  SDL_SetWindowTitle(window_, captured ? kCapturedTitle : kTitle);
}

void SdlHost::windowToPicture(double wx, double wy, int& px, int& py) const {
  int outW, outH, winW, winH;
  core::Viewport v = viewport(outW, outH);
  SDL_GetWindowSize(window_, &winW, &winH);
  // Window points to drawable pixels (they differ on HiDPI screens).
  double sx = winW > 0 ? double(outW) / winW : 1.0, sy = winH > 0 ? double(outH) / winH : 1.0;
  int w = textureW_ > 0 ? textureW_ : 640, h = textureH_ > 0 ? textureH_ : 480;
  // The centre of the host's pixel, so that a warp comes back where it went.
  core::outputToPicture(v, w, h, (wx + 0.5) * sx, (wy + 0.5) * sy, px, py);
}

void SdlHost::onMotion(Pc& pc, const SDL_MouseMotionEvent& m) {
  int w = textureW_ > 0 ? textureW_ : 640, h = textureH_ > 0 ? textureH_ : 480;
  int px, py;
  if (captureMode_) {
    if (!captured_) return;
    int outW, outH, winW, winH;
    core::Viewport v = viewport(outW, outH);
    SDL_GetWindowSize(window_, &winW, &winH);
    if (v.w <= 0 || v.h <= 0 || winW <= 0 || winH <= 0) return;
    capturedX_ = std::clamp(capturedX_ + m.xrel * double(outW) / winW * w / v.w, 0.0, w - 1.0);
    capturedY_ = std::clamp(capturedY_ + m.yrel * double(outH) / winH * h / v.h, 0.0, h - 1.0);
    px = int(capturedX_);
    py = int(capturedY_);
  } else {
    // While a controller moves the pointer, the host's follows it by warps
    // whose late echoes would pull it back.
    if (padPointer_.moving()) return;
    // The echo of our own warp: the driver is there already.
    if (warpPending_ && m.x == warpX_ && m.y == warpY_) {
      warpPending_ = false;
      return;
    }
    warpPending_ = false;
    windowToPicture(m.x, m.y, px, py);
  }
  int gx, gy;
  core::pictureToGlass(w, h, pictureIsText_, px, py, gx, gy);
  core_.input().motion(pc, gx, gy);
  glassX_ = gx;
  glassY_ = gy;
  glassKnown_ = true;
}

void SdlHost::onButton(const SDL_MouseButtonEvent& b) {
  int button = b.button == SDL_BUTTON_LEFT ? 0 : b.button == SDL_BUTTON_RIGHT ? 1 : -1;
  if (button < 0) return;
  bool down = b.type == SDL_MOUSEBUTTONDOWN;
  if (captureMode_ && !captured_) {
    // The click that captures the mouse is the host's, not the program's.
    if (down) {
      int px, py;
      windowToPicture(b.x, b.y, px, py);
      capturedX_ = px;
      capturedY_ = py;
      setCaptured(true);
    }
    return;
  }
  core_.input().button(button, down);
}

void SdlHost::pointerMoved(Pc&, int glassX, int glassY) {
  if (!window_) return;
  glassX_ = glassX;
  glassY_ = glassY;
  glassKnown_ = true;
  int w = textureW_ > 0 ? textureW_ : 640, h = textureH_ > 0 ? textureH_ : 480;
  int px, py;
  core::glassToPicture(w, h, pictureIsText_, glassX, glassY, px, py);
  if (captureMode_) {
    capturedX_ = px;
    capturedY_ = py;
    return;
  }
  // Only a pointer that is ours: over the window, with the window in focus.
  Uint32 flags = SDL_GetWindowFlags(window_);
  if (!(flags & SDL_WINDOW_INPUT_FOCUS) || SDL_GetMouseFocus() != window_) return;
  // Already there (the view switch keeps the pointer on the same spot of the
  // glass): no warp, whose late echo could undo a move the user made since.
  int mx, my, hx, hy;
  SDL_GetMouseState(&mx, &my);
  windowToPicture(mx, my, hx, hy);
  if (hx == px && hy == py) return;
  int outW, outH, winW, winH;
  core::Viewport v = viewport(outW, outH);
  SDL_GetWindowSize(window_, &winW, &winH);
  if (outW <= 0 || outH <= 0) return;
  double ox, oy;
  core::pictureToOutput(v, w, h, px, py, ox, oy);
  warpX_ = int(std::floor(ox * winW / outW));
  warpY_ = int(std::floor(oy * winH / outH));
  warpPending_ = true;
  SDL_WarpMouseInWindow(window_, warpX_, warpY_);
}

void SdlHost::openPads() {
  // Without the subsystem, or without a controller, the window does not miss it.
  padsOpen_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // The controllers there now come as added events, like those plugged in later.
}

void SdlHost::closePads() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  if (padsOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  padsOpen_ = false;
}

void SdlHost::onPad(Pc& pc, const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        // Told twice of one controller, it is held once.
        if (std::find(pads_.begin(), pads_.end(), pad) == pads_.end()) {
          pads_.push_back(pad);
        } else {
          SDL_GameControllerClose(pad);
        }
      }
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          pads_.erase(it);
          // What it held goes up with it.
          releasePad();
          break;
        }
      }
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) padPointer_.axis(0, e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) padPointer_.axis(1, e.caxis.value);
      stepPad(pc);
      return;
    default:
      break;
  }
  const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
  switch (e.cbutton.button) {
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_B: {
      const int button = e.cbutton.button == SDL_CONTROLLER_BUTTON_A ? 0 : 1;
      if (padButton_[button] == down) return;
      padButton_[button] = down;
      core_.input().button(button, down);
      return;
    }
    case SDL_CONTROLLER_BUTTON_START:
      padKey(0x1C, down, padEnter_);
      return;
    case SDL_CONTROLLER_BUTTON_BACK:
      padKey(0x01, down, padEsc_);
      return;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      padPointer_.dpad(sdl::PadPointer::Left, down);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      padPointer_.dpad(sdl::PadPointer::Right, down);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      padPointer_.dpad(sdl::PadPointer::Up, down);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      padPointer_.dpad(sdl::PadPointer::Down, down);
      break;
    default:
      return;
  }
  stepPad(pc);
}

void SdlHost::padKey(uint8_t make, bool down, bool& held) {
  if (held == down) return;
  held = down;
  if (down) {
    core_.input().key({make}, {uint8_t(make | 0x80)});
  } else {
    core_.input().key({uint8_t(make | 0x80)});
  }
}

void SdlHost::releasePad() {
  for (int b = 0; b < 2; ++b) {
    if (padButton_[b]) core_.input().button(b, false);
    padButton_[b] = false;
  }
  padKey(0x1C, false, padEnter_);
  padKey(0x01, false, padEsc_);
  padPointer_.reset();
  padStepAt_ = {};
}

void SdlHost::stepPad(Pc& pc) {
  if (!padPointer_.moving()) {
    padStepAt_ = {};
    return;
  }
  const core::Clock::time_point now = core::Clock::now();
  // The first step of a push is a frame's.
  const double seconds = padStepAt_ == core::Clock::time_point{}
                             ? 1.0 / 60
                             : std::chrono::duration<double>(now - padStepAt_).count();
  if (padStepAt_ != core::Clock::time_point{} && seconds < 0.004) return;
  padStepAt_ = now;
  int dx, dy;
  padPointer_.step(seconds, dx, dy);
  if (dx == 0 && dy == 0) return;
  if (!glassKnown_) {
    glassX_ = pc.mouse().glassX();
    glassY_ = pc.mouse().glassY();
  }
  const int w = textureW_ > 0 ? textureW_ : 640, h = textureH_ > 0 ? textureH_ : 480;
  int maxX, maxY;
  core::pictureToGlass(w, h, pictureIsText_, w - 1, h - 1, maxX, maxY);
  const int gx = std::clamp(glassX_ + dx, 0, maxX), gy = std::clamp(glassY_ + dy, 0, maxY);
  core_.input().motion(pc, gx, gy);
  // The host's pointer goes along, so that the mouse takes over from here.
  pointerMoved(pc, gx, gy);
}

void SdlHost::requestClose(Pc& pc) {
  // The program decides what a close means (it asks, and a second request
  // saves and ends); the window only reports it.
  core_.input().close(pc);
}

}  // namespace platform
