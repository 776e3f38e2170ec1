#pragma once
// The mouse driver, int 33h: position, buttons, ranges, the graphics cursor's
// hot spot, sensitivity and the event handler, called as a driver calls it.
// The host reports where the pointer is on the glass; the driver's position
// is that plus the offset that the program's own setPosition calls establish.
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

  uint16_t x() const { return x_; }
  uint16_t y() const { return y_; }
  uint16_t buttons() const { return buttons_; }

 private:
  Pc& pc_;
  uint16_t x_ = 0, y_ = 0, buttons_ = 0;
};

}  // namespace platform
