/*
 * Asks which quarter of the entries to clear, a quarter being half of one of the two menus, and
 * clears it in memory. resetPartOfMenu draws the dialog, waits for Escape or a digit, then frees
 * the dialog's zones and restores the picture beneath before it acts. The digit carries the
 * quarter number from the button to clearQuarters.
 */
#include "screens/reset_menu.h"

#include <cstdint>

#include "common/counted_string.h"
#include "data/entries.h"
#include "graphics/boxes.h"
#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/resources.h"
#include "graphics/saved_image.h"
#include "graphics/text.h"
#include "input/events.h"
#include "input/key_codes.h"
#include "input/zone_table.h"
#include "screens/main_screen.h"

namespace screens {

using namespace std::literals;

namespace {

using namespace graphics::buttonStyle;
constexpr uint8_t kDialogFace = 6, kPanelFace = 7;
using namespace input::keys;

// One button a quarter, in quarter order: Menu One's halves, then Menu Two's.
const CountedString<8> kButtonTexts[4] = {"@1 Upper"sv, "@2 Lower"sv, "@3 Upper"sv, "@4 Lower"sv};
// Text columns that line the buttons up with the panels above: 19 and 29 span x 149 to 306, 41 and
// 51 span 325 to 482.
constexpr uint8_t kButtonColumns[4] = {19, 29, 41, 51};

void picture(uint8_t block, uint16_t x, uint16_t y) {
  graphics::drawRleImage(x, y, kPanelFace, graphics::rleImageOfBlock(block));
}

void groovedPanel(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom) {
  graphics::drawGroovedPanel(Rect{left, top, right, bottom}, kOutline, kShadow, kPanelFace, kLight,
                             true);
}

}  // namespace

void drawResetDialog() {
  // Rows follow the view shown: v in the 19-line font, w in the 16-line one.
  const uint8_t s = input::lowerShown;
  const uint8_t v = uint8_t(8 + 15 * s);
  const uint8_t w = uint8_t(13 + 18 * s);
  const Rect d{124, uint16_t(19 * v), 507, uint16_t(19 * v + 200)};

  // Saved before anything is drawn, since resetPartOfMenu puts this picture back at the end.
  graphics::saveRect(d);
  graphics::drawRidgeFrame(d, kOutline, kShadow, kDialogFace, kLight, true);
  graphics::drawText(32, uint8_t(v + 9), kDialogFace, 15, 0, "RESET");
  drawDialogButton(uint16_t(d.right - 185), uint16_t(d.bottom - 82), kEscape, input::kBoxGroup);
  picture(10, uint16_t(d.left + 35), uint16_t(d.bottom - 84));
  groovedPanel(149, uint16_t(d.top + 25), 306, uint16_t(d.top + 55));
  picture(5, 161, uint16_t(d.top + 31));
  groovedPanel(325, uint16_t(d.top + 25), 482, uint16_t(d.top + 55));
  picture(6, 334, uint16_t(d.top + 31));

  graphics::useRomFont(16);
  for (uint8_t i = 0; i < 4; ++i) {
    const uint16_t x = kButtonColumns[i];
    const Rect button{uint16_t(8 * x - 3), uint16_t(16 * w + 10), uint16_t(8 * x + 74),
                      uint16_t(16 * w + 37)};
    graphics::drawButtonFace(button, kOutline, kShadow, kPanelFace, kLight, true, true, false);
    graphics::drawText(uint8_t(x + 2), uint8_t(w + 2), kPanelFace, 0, 4, kButtonTexts[i]);
    input::zones.addZone(button, 0, uint8_t('1' + i), input::kBoxGroup);
  }
  // Back to the 19-line font, which the main screen's rows are built on.
  graphics::useScreenFont(graphics::resourceBlocks[graphics::kScreenFontBlock], 19);
}

bool resetPartOfMenu() {
  drawResetDialog();
  // Escape (typed or the cancel button) or one of "1" to "4".
  uint8_t key = 0;
  input::waitForCommand(input::kBoxGroup, false, key);
  const bool cleared = key > kEscape;

  graphics::hideDisplay();
  input::zones.freeZonesFrom(input::kBoxGroup);
  graphics::restoreRect(0xFFFF, 0xFFFF);
  // On the task screen the view stays where it is.
  input::syncHalf(screens::taskScreenActive == 0, false);
  if (!cleared) {
    graphics::showDisplay();
  } else {
    // The digit becomes one bit per quarter: 3 gives 1 shifted left by 2 = 4, the upper half of
    // Menu Two.
    data::clearQuarters(uint8_t(1 << (key - '1')));
    data::entriesChanged = 1;
  }
  return cleared;
}

}  // namespace screens
