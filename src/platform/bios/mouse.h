#pragma once
// The mouse driver, int 33h: position, buttons, ranges, the graphics cursor's
// hot spot, sensitivity and the event handler, called as a driver calls it.
// The host reports where the pointer is on the glass; the driver's position
// is that plus the offset that the program's own setPosition calls establish.
#include <array>
#include <cstdint>

#include "platform/pc.h"

namespace platform {

class Mouse {
 public:
  explicit Mouse(Pc& pc);
  void powerOn();
  void int33(Regs& r);

  // From the host: the pointer is at (x, y) of the picture shown.
  void hostMoved(int glassX, int glassY);
  // From the host: button 0 (left) or 1 (right) went down or up.
  void hostButton(int button, bool down);

  bool present() const { return present_; }
  uint16_t x() const { return uint16_t(x_); }
  uint16_t y() const { return uint16_t(y_); }
  uint16_t buttons() const { return buttons_; }
  // The next 0003h would report something the last one did not: a move, a
  // button change, or a release still to be reported.
  bool pending() const {
    return present_ && (x_ != reportedX_ || y_ != reportedY_ || buttons_ != reportedButtons_ ||
                        heldSinceQuery_ != buttons_);
  }
  // Where the driver's position lies on the glass (for drawing its cursor).
  int glassX() const { return x_ - offsetX_; }
  int glassY() const { return y_ - offsetY_; }
  // The driver's own cursor (functions 01h, 02h, 09h, 0Ah).
  bool cursorShown() const { return cursorLevel_ >= 0; }
  int hotSpotX() const { return hotX_; }
  int hotSpotY() const { return hotY_; }
  uint16_t textCursorType() const { return textType_; }
  uint16_t textScreenMask() const { return textScreenMask_; }
  uint16_t textCursorMask() const { return textCursorMask_; }

 private:
  // What functions 0000h and 0021h put back.
  void resetDriver();
  void clampPosition();
  void setRange(int& lo, int& hi, uint16_t a, uint16_t b);
  // Calls the installed handler when `events` meets its mask.
  void signal(uint16_t events);
  // The services of int 33h, one each.
  void reset(Regs& r);
  void status(Regs& r);
  void setPosition(Regs& r);
  void buttonCounts(Regs& r, int kind);
  void setHotSpot(Regs& r);
  void setTextCursor(Regs& r);
  void readMotion(Regs& r);
  void setHandler(Regs& r);
  void setRatio(Regs& r);
  void swapHandler(Regs& r);
  void setSensitivity(Regs& r);
  void sensitivity(Regs& r);
  void version(Regs& r);

  Pc& pc_;
  bool present_;
  int x_ = 0, y_ = 0;
  uint16_t buttons_ = 0;
  int minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 479;
  int offsetX_ = 0, offsetY_ = 0;
  int glassX_ = 0, glassY_ = 0;
  // What the previous 0003h reported, to tell a poll that found nothing new.
  int reportedX_ = 0, reportedY_ = 0;
  uint16_t reportedButtons_ = 0;
  // Buttons down at some moment since the current or previous 0003h began.
  uint16_t heldSinceQuery_ = 0;
  int cursorLevel_ = -1;
  int hotX_ = 0, hotY_ = 0;
  uint16_t textType_ = 0, textScreenMask_ = 0xFFFF, textCursorMask_ = 0x7700;
  uint16_t mickeysX_ = 0, mickeysY_ = 0;  // since the last 000Bh
  uint16_t totalMickeysX_ = 0, totalMickeysY_ = 0;
  uint16_t ratioX_ = 8, ratioY_ = 16;  // mickeys per 8 pixels
  uint16_t speedX_ = 50, speedY_ = 50, doubleSpeed_ = 50;
  uint16_t crtPage_ = 0;
  uint16_t handlerMask_ = 0;
  FarPtr handler_{};
  bool inHandler_ = false;
  // Per button: presses and releases counted since the last 0005h/0006h, and
  // where the last one happened. [kind][button], kind 0 press, 1 release.
  std::array<std::array<uint16_t, 2>, 2> counts_{};
  std::array<std::array<int, 2>, 2> countX_{}, countY_{};
};

}  // namespace platform
