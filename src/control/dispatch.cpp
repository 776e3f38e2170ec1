/*
 * Keeps two screen flags, which initDispatch puts back to their starting values, 1 and 0.
 */
#include "control/dispatch.h"

namespace control {

uint8_t menuOneActive = 1;
uint8_t taskScreenActive = 0;

void initDispatch() {
  menuOneActive = 1;
  taskScreenActive = 0;
}
void dispatchKey(uint8_t) {}
void toggleMenu() {}
void redrawMenuScreen() {}

}  // namespace control
