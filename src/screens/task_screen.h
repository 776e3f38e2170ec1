#pragma once
// The task screen: the ten housekeeping tasks on F1 to F10, the three
// option panels (grey-scale, arrow pointer, questions) and RETURN. It is
// drawn on the upper view of the canvas.
#include <cstdint>

#include "common/counted_string.h"

namespace screens {

constexpr uint8_t kTaskCount = 10;
constexpr uint8_t kOptionCount = 3;
// Slots 0 to 15 while the task screen is up.
constexpr uint8_t kTaskZoneCount = 16;

// In function-key order.
extern const CountedString<20> taskNames[kTaskCount];

// "@F@1  Help on Tasks"; the tenth reads F0.
CountedString<25> taskLabel(uint8_t task);
// Draws the screen with the display hidden and shows it; registers the zones
// from slot 0, which must be empty.
void drawTaskScreen();
// The frame of option panel j (0 mono, 1 arrowMouse, 2 verify): sunken while
// the option is on, grooved while it is off.
void drawOptionFrame(uint8_t j);

}  // namespace screens
