#include "platform/bios/keyboard.h"

namespace platform {

Keyboard::Keyboard(Pc& pc) : pc_(pc) {
  pc_.setBiosHandler(0x09, [this](Pc&, Regs& r) { int09(r); });
  pc_.setBiosHandler(0x16, [this](Pc&, Regs& r) { int16(r); });
  pc_.mapPorts(0x60, 0x60, this);
  pc_.mapPorts(0x64, 0x64, this);
}
void Keyboard::powerOn() {}
uint8_t Keyboard::in(uint16_t port) { return port == 0x60 ? data_ : 0x1C; }
void Keyboard::out(uint16_t, uint8_t) {}
void Keyboard::int09(Regs&) {}
void Keyboard::int16(Regs&) {}
bool Keyboard::bufferHasKey() { return false; }

}  // namespace platform
