#pragma once
// The main menu screen: the 640 x 760 canvas with the 42 entry buttons, the
// logo panel, the switch button and the four command buttons. The upper view
// shows canvas lines 0 to 479, the lower view lines 280 to 759.
#include <cstdint>

#include "common/rect.h"

namespace screens {

constexpr uint16_t kCanvasWidth = 640;
constexpr uint16_t kCanvasHeight = 760;
constexpr uint8_t kNamesPerHalf = 21;
constexpr uint8_t kRowsPerColumn = 7;
constexpr uint8_t kNameCells = 20;
// Slots 0 to 58 of the zone table while the main screen is up.
constexpr uint8_t kMainZoneCount = 59;

// Text column of the button column k (0 to 2): 3, 29, 55.
constexpr uint8_t baseColumn(uint8_t k) {
  return uint8_t(3 + 26 * k);
}
// Text row of position p (0 to 20) of the upper (half 0) or lower (half 1) half.
constexpr uint8_t entryRow(uint8_t half, uint8_t p) {
  return uint8_t((half == 0 ? 2 : 27) + 2 * (p % kRowsPerColumn));
}
// The entry button of position p of a half, edges inclusive.
Rect entryButtonRect(uint8_t half, uint8_t p);

// 1 while Menu One is shown; changed only by toggleMenu.
extern uint8_t menuOneActive;
// 1 while the task screen stands over the menu; the dialogs read it.
extern uint8_t taskScreenActive;

// Program start: Menu One, no task screen.
void initMainScreen();
// The whole canvas but the names and the switch-button picture; registers
// the main zone group from slot 0.
void drawMenuScreen();
// The 42 names of the menu shown and, on the switch button, the name of the
// other menu.
void drawEntryNames();
// Tab or Space: the other menu's names and colour.
void toggleMenu();
// After a full screen that hid the display and emptied the zone table.
void redrawMenuScreen();
// Colour 6 of the menu palette tells the two menus apart.
void setMenuPalette();
// A 161 x 63 picture button at (x, y) with its zone from firstSlot; only
// Insert (52h) is registered as an extended key.
void drawDialogButton(uint16_t x, uint16_t y, uint8_t key, uint8_t firstSlot);

}  // namespace screens
