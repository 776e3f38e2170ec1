#pragma once
// A seven-cell clock in text video memory, " HH:MM ", kept up by a hook on
// the timer interrupt (08h) while a text screen shows it.
#include <array>
#include <cstdint>

#include "platform/regs.h"

namespace textmode {

constexpr uint16_t kClockInterval = 1092;  // timer interrupts between two updates (~60 s)

// The clock text exactly as written to the screen: character, attribute.
extern std::array<uint8_t, 14> clockCells;
extern uint16_t clockOffset;
extern uint16_t clockTickCount;
// The interrupt 08h handler found by startClock, chained to first.
extern platform::FarPtr savedTimerVector;

// Program start: the template text, no clock running, and the hook
// registered with the PC bound now.
void initClock();
// Hours and minutes of the day for a BIOS tick count since midnight.
void ticksToTime(uint32_t ticks, uint8_t& hours, uint8_t& minutes);
// The clock at cell (column, row), its colon blinking; the first timer
// interrupt after this writes the time.
void startClock(uint8_t column, uint8_t row, uint8_t attribute);
// Puts the saved interrupt 08h vector back.
void stopClock();
bool clockRunning();

}  // namespace textmode
