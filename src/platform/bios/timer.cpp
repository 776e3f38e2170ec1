#include "platform/bios/timer.h"

namespace platform {

Timer::Timer(Pc& pc) : pc_(pc) {
  pc_.setBiosHandler(0x08, [this](Pc&, Regs& r) { int08(r); });
  pc_.setBiosHandler(0x1A, [this](Pc&, Regs& r) { int1a(r); });
  pc_.mapPorts(0x40, 0x43, this);
  pc_.mapPorts(0x61, 0x61, this);
}
void Timer::powerOn() {}
uint8_t Timer::in(uint16_t) { return 0; }
void Timer::out(uint16_t, uint8_t) {}
void Timer::int08(Regs&) { pc_.poke16(0x40, 0x6C, uint16_t(pc_.peek16(0x40, 0x6C) + 1)); }
void Timer::int1a(Regs&) {}
uint32_t Timer::tickCount() { return pc_.peek16(0x40, 0x6C) | (uint32_t(pc_.peek16(0x40, 0x6E)) << 16); }
bool Timer::speakerOn() const { return false; }
uint16_t Timer::channel2Divisor() const { return 0; }

}  // namespace platform
