#pragma once
// Int 15h, the system services, as far as the machine the PC runs on has
// something to tell the program: a request to close (the window's close
// button, a script's close). The host raises it; the program asks for it
// when it polls for input and decides itself what a close means.
#include <cstdint>

#include "platform/pc.h"

namespace platform {

// AX=E8C0h: CX = close requests the host made since the previous call (the
// count is then cleared), carry clear. Every other function: carry set,
// AH=86h (not supported), as a BIOS answers what it does not have.
constexpr uint16_t kCloseRequestsService = 0xE8C0;

class SystemServices {
 public:
  explicit SystemServices(Pc& pc);
  void int15(Regs& r);
  void requestClose() { closeRequests_ = uint16_t(closeRequests_ + (closeRequests_ != 0xFFFF)); }
  bool closePending() const { return closeRequests_ != 0; }

 private:
  Pc& pc_;
  uint16_t closeRequests_ = 0;
};

}  // namespace platform
