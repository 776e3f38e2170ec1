#include "machine/timing.h"

#include "machine/cpu.h"

namespace machine {
namespace {

uint16_t tickLow() {
  Regs r;
  r.ax = 0x0000;
  intr(0x1A, r);
  return r.dx;
}

// Equality on the low word, not a comparison: n = 0 returns at once.
void waitUntil(uint16_t target) {
  while (tickLow() != target) {
  }
}

}  // namespace

void waitTicks(uint16_t n) {
  waitUntil(uint16_t(tickLow() + n));
}

void beep(uint16_t divisor, uint16_t ticks) {
  uint8_t gate = inPort(0x61);
  if ((gate & 0x03) == 0) {
    outPort(0x61, gate | 0x03);
    // Channel 2, low byte then high byte, mode 3 (square wave), binary.
    outPort(0x43, 0xB6);
  }
  outPort(0x42, uint8_t(divisor & 0xFF));
  outPort(0x42, uint8_t(divisor >> 8));
  waitTicks(ticks);
  outPort(0x61, inPort(0x61) & 0xFC);
}

void getInterruptVector(uint8_t number, platform::FarPtr& handler) {
  Regs r;
  r.ax = uint16_t(0x3500 | number);
  intr(0x21, r);
  handler.offset = r.bx;
  handler.segment = r.es;
}

void setInterruptVector(uint8_t number, platform::FarPtr handler) {
  Regs r;
  r.ax = uint16_t(0x2500 | number);
  r.ds = handler.segment;
  r.dx = handler.offset;
  intr(0x21, r);
}

}  // namespace machine
