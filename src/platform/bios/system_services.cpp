#include "platform/bios/system_services.h"

namespace platform {

SystemServices::SystemServices(Pc& pc) : pc_(pc) {
  pc.setBiosHandler(0x15, [this](Pc&, Regs& r) { int15(r); });
}

void SystemServices::int15(Regs& r) {
  if (r.ax == kCloseRequestsService) {
    r.cx = closeRequests_;
    // Taking a request is input: the program acts on it, so its next check
    // of the keyboard is no wait for a key.
    if (closeRequests_ != 0) pc_.noteInput();
    closeRequests_ = 0;
    r.carry = false;
    return;
  }
  r.setAh(0x86);
  r.carry = true;
}

}  // namespace platform
