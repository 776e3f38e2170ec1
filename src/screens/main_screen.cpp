#include "screens/main_screen.h"

namespace screens {

void initMainScreen() {}
void drawMenuScreen() {}
void drawEntryNames() {}
void setMenuPalette() {}
void drawDialogButton(uint16_t, uint16_t, uint8_t, uint8_t) {}

}  // namespace screens
