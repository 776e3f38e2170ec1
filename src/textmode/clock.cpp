#include "textmode/clock.h"

#include "machine/cpu.h"
#include "machine/timing.h"
#include "machine/video.h"

namespace textmode {

std::array<uint8_t, 14> clockCells{};
uint16_t clockOffset = 0;
uint16_t clockTickCount = 0;
platform::FarPtr savedTimerVector{};

namespace {

constexpr uint8_t kTimerVector = 0x08;
constexpr std::array<uint8_t, 7> kClockTemplate = {' ', '0', '0', ':', '0', '0', ' '};

platform::Pc* hookPc = nullptr;
platform::FarPtr clockHookAddress{};
bool running = false;

uint32_t biosTicks() {
  machine::Regs r;
  r.ax = 0x0000;  // int 1Ah AH=00h: CX:DX ticks since midnight
  machine::intr(0x1A, r);
  return uint32_t(r.cx) << 16 | r.dx;
}

void putTwoDigits(uint8_t cell, uint8_t value) {
  clockCells[cell * 2] = uint8_t(value / 10 + '0');
  clockCells[(cell + 1) * 2] = uint8_t(value % 10 + '0');
}

// Interrupt 08h: the previous handler first, so the BIOS tick count is
// current when it is read; the screen is written once a minute.
void clockHook(platform::Pc&, platform::Regs& r) {
  const platform::Regs interrupted = r;
  machine::chainTo(savedTimerVector, r);
  r = interrupted;
  clockTickCount = uint16_t(clockTickCount + 1);
  if (clockTickCount < kClockInterval) return;
  clockTickCount = 0;
  uint8_t hours = 0, minutes = 0;
  ticksToTime(biosTicks(), hours, minutes);
  putTwoDigits(1, hours);
  putTwoDigits(4, minutes);
  for (uint8_t i = 0; i < clockCells.size(); ++i)
    machine::pokeB(machine::videoSegment, uint16_t(clockOffset + i), clockCells[i]);
}

void registerHook() {
  hookPc = &machine::pc();
  clockHookAddress = machine::registerHandler(clockHook);
}

}  // namespace

void initClock() {
  for (uint8_t i = 0; i < kClockTemplate.size(); ++i) {
    clockCells[i * 2] = kClockTemplate[i];
    clockCells[i * 2 + 1] = 0;
  }
  clockOffset = 0;
  clockTickCount = 0;
  savedTimerVector = {};
  running = false;
  registerHook();
}

void ticksToTime(uint32_t ticks, uint8_t& hours, uint8_t& minutes) {
  // ticks x 5 x 65536 / 59659 in hundredths of a second, as two 16-bit
  // halves of a 32-bit quotient: the timer counts 65536 cycles of its
  // 20 x 59659 Hz input clock a tick.
  const uint32_t dividend = ticks * 5;
  const uint32_t high = dividend / 59659;
  const uint32_t low = (dividend % 59659) * 65536 / 59659;
  const uint32_t hundredths = high << 16 | low;
  const uint32_t minutesOfDay = hundredths / 100 / 60;
  hours = uint8_t(minutesOfDay / 60);
  minutes = uint8_t(minutesOfDay % 60);
}

void startClock(uint8_t column, uint8_t row, uint8_t attribute) {
  if (running) stopClock();
  // A hook registered with another PC (a test's earlier one) is not ours.
  if (hookPc != &machine::pc()) registerHook();
  clockOffset = machine::textCellOffset(column, row);
  for (uint8_t i = 0; i < kClockTemplate.size(); ++i) {
    clockCells[i * 2] = kClockTemplate[i];
    clockCells[i * 2 + 1] = attribute;
  }
  machine::getInterruptVector(kTimerVector, savedTimerVector);
  clockTickCount = kClockInterval - 1;
  clockCells[3 * 2 + 1] = uint8_t(clockCells[3 * 2 + 1] + 0x80);  // the colon blinks
  machine::setInterruptVector(kTimerVector, clockHookAddress);
  running = true;
}

void stopClock() {
  if (!running) return;
  machine::setInterruptVector(kTimerVector, savedTimerVector);
  running = false;
}

bool clockRunning() {
  return running;
}

}  // namespace textmode
