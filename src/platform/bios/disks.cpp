#include "platform/bios/disks.h"

namespace platform {

Disks::Disks(Pc& pc) : pc_(pc) {
  pc_.setBiosHandler(0x13, [this](Pc&, Regs& r) { int13(r); });
}
void Disks::int13(Regs& r) {
  r.carry = true;
}

}  // namespace platform
