#pragma once
// The main menu screen: the 640 x 760 canvas with the 42 entry buttons, the
// logo panel, the switch button and the four command buttons.
#include <cstdint>

namespace screens {

void initMainScreen();
void drawMenuScreen();
void drawEntryNames();
void setMenuPalette();
void drawDialogButton(uint16_t x, uint16_t y, uint8_t key, uint8_t firstSlot);

}  // namespace screens
