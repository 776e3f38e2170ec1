#include "platform/dos/dos.h"

namespace platform {

Dos::Dos(Pc& pc) : pc_(pc) {
  pc_.setBiosHandler(0x21, [this](Pc&, Regs& r) { int21(r); });
}
void Dos::powerOn() {}
void Dos::int21(Regs& r) { r.carry = true; }

}  // namespace platform
