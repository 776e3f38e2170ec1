/*
 * Paints the main menu canvas, registers its zones and keeps the flag that tells which of the two
 * menus is shown. drawMenuScreen paints what both menus share and drawEntryNames adds what
 * differs, so toggleMenu can switch menus with new names and a new palette colour alone.
 * redrawMenuScreen does both steps for a caller that has hidden the display and emptied the zone
 * table.
 */
#include "screens/main_screen.h"

#include <string>

#include "data/entries.h"
#include "graphics/boxes.h"
#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/resources.h"
#include "graphics/text.h"
#include "input/events.h"
#include "input/key_codes.h"
#include "input/zone_table.h"

namespace screens {

uint8_t menuOneActive = 1;
uint8_t taskScreenActive = 0;

namespace {

using namespace graphics::buttonStyle;
constexpr uint8_t kBackground = 6;
constexpr uint8_t kLetterColour = 4;
constexpr uint8_t kTextColour = 8;
using namespace input::keys;

void picture(uint8_t block, uint16_t x, uint16_t y, uint8_t transparent) {
  graphics::drawRleImage(x, y, transparent, graphics::rleImageOfBlock(block));
}

struct CommandButton {
  Rect rect;
  uint8_t block;
  uint16_t pictureX, pictureY;
  uint8_t scanCodes[2];  // 0: none
};
constexpr CommandButton kCommandButtons[4] = {
    {{267, 304, 417, 374}, 18, 267, 309, {kAltE, 0}},
    {{429, 304, 579, 374}, 19, 429, 310, {kAltT, 0}},
    {{267, 388, 417, 458}, 20, 267, 393, {kAltH, kF1}},
    {{429, 388, 579, 458}, 21, 429, 393, {kAltX, 0}},
};
constexpr uint8_t kF2 = functionKey(2);

// The first record of the half of the menu shown.
uint8_t firstRecord(uint8_t half) {
  // Quarters count 0 and 1 for Menu One's halves and 2 and 3 for Menu Two's, so the lower half of
  // Menu Two is 2 + 1 = 3.
  return data::recordOf(uint8_t((menuOneActive != 0 ? 0 : 2) + half), 1);
}

}  // namespace

// Places the button around its text row. For half 0 and p = 8, column 1 gives c = 29 and row 1
// gives r = 4, so the rectangle is 221, 50, 417, 83. Rows lie 38 pixels apart and a button is 34
// high, which leaves 4 free between neighbours.
Rect entryButtonRect(uint8_t half, uint8_t p) {
  const uint16_t c = baseColumn(uint8_t(p / kRowsPerColumn));
  const uint16_t r = entryRow(half, p);
  return Rect{uint16_t(8 * c - 11), uint16_t(19 * r - 26), uint16_t(8 * c + 185),
              uint16_t(19 * r + 7)};
}

void initMainScreen() {
  menuOneActive = 1;
  taskScreenActive = 0;
}

void toggleMenu() {
  graphics::hideDisplay();
  menuOneActive = uint8_t(1 - menuOneActive);
  setMenuPalette();
  drawEntryNames();
  graphics::showDisplay();
}

void redrawMenuScreen() {
  drawMenuScreen();
  drawEntryNames();
  input::syncHalf(true, false);
  graphics::showDisplay();
}

void drawMenuScreen() {
  const Rect canvas{0, 0, kCanvasWidth - 1, kCanvasHeight - 1};
  graphics::fillRectPattern(canvas, graphics::solidPattern, 0, 0);
  graphics::fillRectPattern(canvas, graphics::checkerPattern, kBackground, kBackground);

  for (uint8_t k = 0; k < 3; ++k) {
    for (uint8_t half = 0; half < 2; ++half) {
      for (uint8_t row = 0; row < kRowsPerColumn; ++row) {
        const uint8_t p = uint8_t(kRowsPerColumn * k + row);
        const uint8_t letter = uint8_t('A' + p);
        const Rect rect = entryButtonRect(half, p);
        graphics::drawRaisedButton(rect);
        // The upper half answers to a to u and the lower half to A to U, so a capital letter
        // selects from the lower half. For p = 2 these are c and C.
        input::zones.addZone(rect, 0, half == 0 ? uint8_t(letter + 32) : letter, input::kMainGroup);
        const char label[2] = {char(graphics::kHighlightMarker), char(letter)};
        graphics::drawText(uint8_t(baseColumn(k) + 1), entryRow(half, p), kFace, kTextColour,
                           kLetterColour, std::string_view(label, 2));
      }
    }
  }

  graphics::drawSunkenPanel(Rect{14, 304, 209, 412}, kOutline, kShadow, kFace, kLight, true);
  picture(3, 33, 308, 15);
  picture(4, 38, 365, 15);

  const Rect switchButton{14, 424, 209, 458};
  graphics::drawRaisedButton(switchButton);
  input::zones.addZone(switchButton, 0, ' ', input::kMainGroup);
  input::zones.addZone(switchButton, 0, '\t', input::kMainGroup);

  for (const CommandButton& b : kCommandButtons) {
    graphics::drawRaisedButton(b.rect);
    picture(b.block, b.pictureX, b.pictureY, kFace);
    for (uint8_t scan : b.scanCodes) {
      if (scan != 0) input::zones.addZone(b.rect, 1, scan, input::kMainGroup);
    }
  }

  // F1 is missing here because it belongs to the Help button. With these nine keys and Alt-A the
  // table reaches 42 + 2 + 5 + 9 + 1 = 59 zones, the value of kMainZoneCount, which has to follow
  // any change in the zones added here.
  for (uint8_t scan = kF2; scan <= kF10; ++scan)
    input::zones.addKeyZone(1, scan, input::kMainGroup);
  input::zones.addKeyZone(1, kAltA, input::kMainGroup);
}

void drawEntryNames() {
  for (uint8_t k = 0; k < 3; ++k) {
    for (uint8_t half = 0; half < 2; ++half) {
      for (uint8_t row = 0; row < kRowsPerColumn; ++row) {
        const uint8_t p = uint8_t(kRowsPerColumn * k + row);
        const data::MenuEntry& entry = data::entryTable[uint8_t(firstRecord(half) + p)];
        // Markers take no cell; the field is padded so that all 20 cells
        // are painted and no trace of a longer name stays behind.
        graphics::drawText(uint8_t(baseColumn(k) + 3), entryRow(half, p), kFace, kTextColour,
                           kLetterColour,
                           graphics::paddedToCells(entry.menuName.view(), kNameCells));
      }
    }
  }
  // The switch button names the menu that Space or Tab switches to.
  if (screens::menuOneActive != 0) {
    picture(6, 41, 432, 15);
  } else {
    picture(5, 44, 432, 15);
  }
}

void setMenuPalette() {
  // Menu One gives 39 and Menu Two 3. The canvas pattern is drawn in colour 6, so the background
  // changes without being painted again.
  graphics::menuPalette[6] = uint8_t(3 + 36 * screens::menuOneActive);
  graphics::setPaletteRegisters(graphics::menuPalette);
}

void drawDialogButton(uint16_t x, uint16_t y, uint8_t key, uint8_t firstSlot) {
  const Rect rect{x, y, uint16_t(x + 160), uint16_t(y + 62)};
  graphics::drawRaisedButton(rect);
  if (key == kEscape) {
    picture(16, uint16_t(x + 7), uint16_t(y + 3), kFace);
  } else {
    picture(15, uint16_t(x + 4), uint16_t(y + 3), kFace);
  }
  // firstSlot is the dialog's group, which lets the dialog free this zone with its others and
  // leave the main ones in place.
  input::zones.addZone(rect, key == kInsert ? 1 : 0, key, firstSlot);
}

}  // namespace screens
