#include "platform/bios/mouse.h"

#include <algorithm>

#include "common/bios_data_layout.h"
#include "platform/vga/vga.h"

namespace platform {

namespace {
// Event condition bits, as in the handler's mask and its AX.
constexpr uint16_t kMoved = 0x01;
constexpr uint16_t kLeftPressed = 0x02;
constexpr uint16_t kLeftReleased = 0x04;
constexpr uint16_t kRightPressed = 0x08;
constexpr uint16_t kRightReleased = 0x10;

constexpr uint16_t kVersion = 0x0820;  // 8.20
constexpr uint8_t kTypePs2 = 4;

// The BIOS video mode at 0040:0049.
uint8_t videoMode(Pc& pc) {
  return pc.peek8(bda::kSegment, bda::kVideoMode) & 0x7F;
}
bool textMode(uint8_t mode) {
  return mode <= 3 || mode == 7;
}

// The bottom of the vertical range a driver gives each mode: the text modes
// and the 200-line graphics modes count 0..199, the EGA modes 0..349.
int maxYForMode(uint8_t mode) {
  if (mode == 0x0F || mode == 0x10) return 349;
  if (mode == 0x11 || mode == 0x12) return 479;
  return 199;
}

int16_t s16(uint16_t v) {
  return int16_t(v);
}
}  // namespace

Mouse::Mouse(Pc& pc) : pc_(pc), present_(pc.config().mouse) {
  pc_.setBiosHandler(0x33, [this](Pc&, Regs& r) { int33(r); });
}

void Mouse::powerOn() {
  speedX_ = speedY_ = doubleSpeed_ = 50;
  resetDriver();
}

void Mouse::resetDriver() {
  uint8_t mode = videoMode(pc_);
  minX_ = 0;
  maxX_ = 639;
  minY_ = 0;
  maxY_ = textMode(mode) ? 199 : maxYForMode(mode);
  x_ = (maxX_ + 1) / 2;
  y_ = (maxY_ + 1) / 2;
  offsetX_ = offsetY_ = 0;
  glassX_ = x_;
  glassY_ = y_;
  buttons_ = 0;
  heldSinceQuery_ = 0;
  reportedX_ = x_;
  reportedY_ = y_;
  reportedButtons_ = 0;
  cursorLevel_ = -1;
  hotX_ = hotY_ = 0;
  textType_ = 0;
  textScreenMask_ = 0xFFFF;
  textCursorMask_ = 0x7700;
  mickeysX_ = mickeysY_ = totalMickeysX_ = totalMickeysY_ = 0;
  ratioX_ = 8;
  ratioY_ = 16;
  crtPage_ = 0;
  handlerMask_ = 0;
  handler_ = {};
  counts_ = {};
  countX_ = {};
  countY_ = {};
}

void Mouse::clampPosition() {
  x_ = std::clamp(x_, minX_, maxX_);
  y_ = std::clamp(y_, minY_, maxY_);
}

void Mouse::setRange(int& lo, int& hi, uint16_t a, uint16_t b) {
  lo = std::min(s16(a), s16(b));
  hi = std::max(s16(a), s16(b));
  clampPosition();
}

void Mouse::signal(uint16_t events) {
  if (!(events & handlerMask_) || handler_.isNull() || inHandler_) return;
  // A driver does not enter its handler again while the handler runs (it may
  // call the driver, and the host may report motion meanwhile).
  inHandler_ = true;
  Regs r;
  r.ax = events;
  r.bx = buttons_;
  r.cx = uint16_t(x_);
  r.dx = uint16_t(y_);
  r.si = totalMickeysX_;
  r.di = totalMickeysY_;
  pc_.callFar(handler_, r);
  inHandler_ = false;
}

void Mouse::hostMoved(int glassX, int glassY) {
  if (!present_) return;
  // Whatever a host or a script reports, the arithmetic below stays in range.
  glassX = std::clamp(glassX, -32768, 32767);
  glassY = std::clamp(glassY, -32768, 32767);
  int dx = glassX - glassX_, dy = glassY - glassY_;
  glassX_ = glassX;
  glassY_ = glassY;
  auto mickeys = [](int pixels, uint16_t ratio) { return uint16_t(int64_t(pixels) * ratio / 8); };
  mickeysX_ = uint16_t(mickeysX_ + mickeys(dx, ratioX_));
  mickeysY_ = uint16_t(mickeysY_ + mickeys(dy, ratioY_));
  totalMickeysX_ = uint16_t(totalMickeysX_ + mickeys(dx, ratioX_));
  totalMickeysY_ = uint16_t(totalMickeysY_ + mickeys(dy, ratioY_));
  x_ = glassX + offsetX_;
  y_ = glassY + offsetY_;
  clampPosition();
  if (dx || dy) {
    pc_.noteInput();
    signal(kMoved);
  }
}

void Mouse::hostButton(int button, bool down) {
  if (!present_ || button < 0 || button > 1) return;
  uint16_t bit = uint16_t(1 << button);
  if (bool(buttons_ & bit) == down) return;
  pc_.noteInput();
  if (down) heldSinceQuery_ = uint16_t(heldSinceQuery_ | bit);
  buttons_ = uint16_t(down ? buttons_ | bit : buttons_ & ~bit);
  int kind = down ? 0 : 1;
  counts_[kind][button] = uint16_t(counts_[kind][button] + 1);
  countX_[kind][button] = x_;
  countY_[kind][button] = y_;
  static constexpr uint16_t kEvents[2][2] = {{kLeftPressed, kLeftReleased},
                                             {kRightPressed, kRightReleased}};
  signal(kEvents[button][kind]);
}

// 0005h / 0006h: presses or releases of button BX since the last call.
void Mouse::buttonCounts(Regs& r, int kind) {
  int b = r.bx;
  r.ax = buttons_;
  if (b > 1) {
    r.bx = r.cx = r.dx = 0;
    return;
  }
  r.bx = counts_[kind][b];
  r.cx = uint16_t(countX_[kind][b]);
  r.dx = uint16_t(countY_[kind][b]);
  counts_[kind][b] = 0;
}

// 0000h / 0021h: the driver reset; AX FFFFh (installed), BX the buttons.
void Mouse::reset(Regs& r) {
  resetDriver();
  r.ax = 0xFFFF;
  r.bx = 2;
}

// 0003h: position and buttons.
void Mouse::status(Regs& r) {
  // A button counts as down when it was down at any moment since the
  // previous call began: a click quicker than the program's polling is
  // reported, and a release is seen one call late. A program reads the
  // position and the buttons in separate calls of this one function, so
  // the call that saw the press may have wanted only the position; the
  // one after it still reports the press.
  uint16_t earlier = heldSinceQuery_;
  heldSinceQuery_ = buttons_;
  if (x_ == reportedX_ && y_ == reportedY_ && buttons_ == reportedButtons_) {
    pc_.idle(Poll::Mouse);
  }
  reportedX_ = x_;
  reportedY_ = y_;
  reportedButtons_ = buttons_;
  heldSinceQuery_ = uint16_t(heldSinceQuery_ | buttons_);
  r.bx = uint16_t(earlier | heldSinceQuery_);
  r.cx = uint16_t(x_);
  r.dx = uint16_t(y_);
}

// 0004h: the pointer to (CX, DX).
void Mouse::setPosition(Regs& r) {
  // The program places the pointer relative to the display it shows now:
  // a display panned down by n lines shows position y at glass line y - n.
  offsetX_ = 0;
  offsetY_ = textMode(videoMode(pc_)) ? 0 : pc_.vga().displayStartLine();
  x_ = s16(r.cx);
  y_ = s16(r.dx);
  clampPosition();
  glassX_ = x_ - offsetX_;
  glassY_ = y_ - offsetY_;
  pc_.host().pointerMoved(pc_, glassX_, glassY_);
}

// 0009h: the graphics cursor's hot spot.
void Mouse::setHotSpot(Regs& r) {
  hotX_ = s16(r.bx);
  hotY_ = s16(r.cx);
}

// 000Ah: the text cursor's type and masks.
void Mouse::setTextCursor(Regs& r) {
  textType_ = r.bx;
  textScreenMask_ = r.cx;
  textCursorMask_ = r.dx;
}

// 000Bh: the motion since the last call, in mickeys.
void Mouse::readMotion(Regs& r) {
  r.cx = mickeysX_;
  r.dx = mickeysY_;
  mickeysX_ = mickeysY_ = 0;
}

// 000Ch: the event handler ES:DX and its mask CX.
void Mouse::setHandler(Regs& r) {
  handlerMask_ = r.cx;
  handler_ = {r.dx, r.es};
}

// 000Fh: mickeys per 8 pixels.
void Mouse::setRatio(Regs& r) {
  ratioX_ = r.cx;
  ratioY_ = r.dx;
}

// 0014h: a new handler in place of the old one, which is returned.
void Mouse::swapHandler(Regs& r) {
  uint16_t mask = handlerMask_;
  FarPtr old = handler_;
  setHandler(r);
  r.cx = mask;
  r.dx = old.offset;
  r.es = old.segment;
}

// 001Ah: sensitivity.
void Mouse::setSensitivity(Regs& r) {
  speedX_ = r.bx;
  speedY_ = r.cx;
  doubleSpeed_ = r.dx;
}

// 001Bh.
void Mouse::sensitivity(Regs& r) {
  r.bx = speedX_;
  r.cx = speedY_;
  r.dx = doubleSpeed_;
}

// 0024h: the driver's version and the mouse's type.
void Mouse::version(Regs& r) {
  r.bx = kVersion;
  r.setCh(kTypePs2);
  r.setCl(0);
}

void Mouse::int33(Regs& r) {
  if (!present_) {
    if (r.ax == 0x0000) r.ax = 0;  // no driver: every other call is left as it came
    return;
  }
  switch (r.ax) {
    case 0x0000:
    case 0x0021:
      reset(r);
      break;
    case 0x0001:
      if (cursorLevel_ < 0) ++cursorLevel_;
      break;
    case 0x0002:
      --cursorLevel_;
      break;
    case 0x0003:
      status(r);
      break;
    case 0x0004:
      setPosition(r);
      break;
    case 0x0005:
      buttonCounts(r, 0);
      break;
    case 0x0006:
      buttonCounts(r, 1);
      break;
    case 0x0007:
      setRange(minX_, maxX_, r.cx, r.dx);
      break;
    case 0x0008:
      setRange(minY_, maxY_, r.cx, r.dx);
      break;
    case 0x0009:
      setHotSpot(r);
      break;
    case 0x000A:
      setTextCursor(r);
      break;
    case 0x000B:
      readMotion(r);
      break;
    case 0x000C:
      setHandler(r);
      break;
    case 0x000F:
      setRatio(r);
      break;
    case 0x0013:
      doubleSpeed_ = r.dx;
      break;
    case 0x0014:
      swapHandler(r);
      break;
    case 0x001A:
      setSensitivity(r);
      break;
    case 0x001B:
      sensitivity(r);
      break;
    case 0x001D:
      crtPage_ = r.bx;
      break;
    case 0x001E:
      r.bx = crtPage_;
      break;
    case 0x0024:
      version(r);
      break;
    default:
      break;
  }
}

}  // namespace platform
