#include "platform/bios/mouse.h"

namespace platform {

Mouse::Mouse(Pc& pc) : pc_(pc) {
  pc_.setBiosHandler(0x33, [this](Pc&, Regs& r) { int33(r); });
}
void Mouse::powerOn() {}
void Mouse::int33(Regs&) {}
void Mouse::hostMoved(int, int) {}
void Mouse::hostButton(int, bool) {}

}  // namespace platform
