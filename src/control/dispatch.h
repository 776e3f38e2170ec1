#pragma once
// The main loop's dispatch of command keys on the main screen.
#include <cstdint>

namespace control {

extern uint8_t menuOneActive;
extern uint8_t taskScreenActive;

void initDispatch();
void dispatchKey(uint8_t code);
void toggleMenu();
void redrawMenuScreen();

}  // namespace control
