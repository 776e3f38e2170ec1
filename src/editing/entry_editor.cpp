/*
 * Lets the user pick a menu entry by letter or click and change its three texts in a panel over
 * the main screen. editEntry saves what the panel covers, draws the prompt, waits for a choice and
 * turns the key into a record number; entryDialog then draws the dialog and runs the form. Zones
 * are freed after each of these two stages, and both ways out hide the display before the covered
 * picture is put back.
 */
#include "editing/entry_editor.h"

#include "data/entries.h"
#include "editing/entry_form.h"
#include "graphics/boxes.h"
#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/resources.h"
#include "graphics/saved_image.h"
#include "graphics/screen_rect.h"
#include "graphics/text.h"
#include "input/events.h"
#include "input/key_codes.h"
#include "input/zone_table.h"
#include "screens/main_screen.h"

namespace editing {

const std::array<CountedString<9>, 3> fieldLabels = {
    CountedString<9>("Menu Name"), CountedString<9>("File Name"), CountedString<9>("Parameter")};
const std::array<CountedString<5>, 7> numberWords = {
    CountedString<5>("None"),  CountedString<5>("One"),  CountedString<5>("Two"),
    CountedString<5>("Three"), CountedString<5>("Four"), CountedString<5>("Five"),
    CountedString<5>("Six")};

namespace {

using namespace graphics::buttonStyle;
constexpr uint8_t kPanelFace = 6;
using namespace input::keys;
constexpr uint8_t kEntryButtons = 42;
constexpr uint8_t kCopiedZones = input::kEditorGroup + 1;

void button(const Rect& rect, bool raised, bool filled, bool shiftLabel) {
  graphics::drawButtonFace(rect, kOutline, kShadow, kFace, kLight, raised, filled, shiftLabel);
}

// The picture the main screen's switch button shows, for the menu shown.
void drawMenuPicture() {
  if (screens::menuOneActive != 0) {
    graphics::drawRleImage(41, 432, 15, graphics::rleImageOfBlock(6));
  } else {
    graphics::drawRleImage(44, 432, 15, graphics::rleImageOfBlock(5));
  }
}

void drawPrompt() {
  graphics::drawGroovedPanel(kPanelRect, kOutline, kShadow, kPanelFace, kLight, true);
  screens::drawDialogButton(446, 396, kEscape, input::kEditorGroup);
  // Entry letters and clicks on entry buttons are searched in this group too.
  input::zones.copyZones(input::kMainGroup, kCopiedZones, kEntryButtons);
  graphics::drawSunkenPanel(Rect{34, 318, 606, 384}, kOutline, kShadow, kFace, kLight, true);
  button(kMenuButtonRect, true, true, false);
  drawMenuPicture();
  graphics::drawText(29, 19, 7, 14, 0, "Select entry to edit...");
  input::zones.addZone(kMenuButtonRect, 0, kSpace, input::kEditorGroup);
  input::zones.addZone(kMenuButtonRect, 0, kTab, input::kEditorGroup);
}

}  // namespace

void editEntry() {
  const uint8_t menuAtStart = screens::menuOneActive;
  graphics::saveRect(kPanelRect);
  drawPrompt();

  uint8_t key = 0;
  for (;;) {
    input::waitForCommand(input::kEditorGroup, true, key);
    // Tab and Space switch menus and stay in the prompt, so a letter typed afterwards is looked up
    // in the menu then shown.
    if (key != kTab && key != kSpace) break;
    screens::toggleMenu();
  }
  // Copied before the zones are freed and the dialog looks up zones of its own; the button is
  // redrawn from it twice.
  const Rect chosen = input::zones.lastRect();
  input::zones.freeZonesFrom(input::kEditorGroup);

  if (key <= kEscape) {
    // entryDialog does the same on the other path, so the repainting below stays unseen until
    // showDisplay.
    graphics::hideDisplay();
  } else {
    const uint8_t number = data::recordOfLetter(key, screens::menuOneActive);
    // Not filled, so the label survives and can be moved: pressing shifts it two pixels
    // down-right, and the raised call after the dialog shifts it back.
    button(chosen, false, false, true);
    const bool changed = entryDialog(number);
    button(chosen, true, false, true);
    if (changed) screens::drawEntryNames();
  }

  graphics::restoreRect(0xFFFF, 0xFFFF);
  // The area put back holds the switch button as it was before the prompt;
  // after a switch of menus it would name the menu now shown.
  if (screens::menuOneActive != menuAtStart) screens::drawEntryNames();
  input::syncHalf(true, false);
  graphics::showDisplay();
}

bool entryDialog(uint8_t entryNumber) {
  // Line n sits in text row 17 + n, the row drawField uses, while the labels count from 0: n = 1
  // puts "Menu Name" in row 18.
  for (uint8_t n = 1; n <= kFieldCount; ++n)
    graphics::drawText(7, uint8_t(17 + n), 7, 4, 4, fieldLabels[n - 1]);

  // Drawn again because the prompt's zones were freed before this call.
  screens::drawDialogButton(446, 396, kEscape, input::kEditorGroup);
  graphics::drawText(67, 23, 7, 14, 0, " Cancel");
  // It covers the menu button of the prompt.
  screens::drawDialogButton(34, 396, kInsert, input::kEditorGroup);
  graphics::drawText(16, 23, 7, 14, 0, " Insert");

  Rect box;
  // The boxes are two cells wider than their text, which starts one column in: "One" or "Two" gets
  // 5 cells from column 28 and starts at 29.
  graphics::labelButtonRect(28, 23, 5, box);
  graphics::drawSunkenPanel(box, kOutline, kShadow, kFace, kLight, true);
  graphics::drawText(29, 23, 7, 4, 4, numberWords[screens::menuOneActive != 0 ? 1 : 2]);

  graphics::labelButtonRect(34, 23, 7, box);
  button(box, true, true, false);
  input::zones.addZone(box, 1, kAltC, input::kEditorGroup);
  graphics::drawText(35, 23, 7, 0, 4, "Check");
  // The underlined C tells that Alt-C presses the button.
  graphics::drawRectOutline(Rect{uint16_t(box.left + 11), uint16_t(box.bottom - 9),
                                 uint16_t(box.left + 18), uint16_t(box.bottom - 8)},
                            0);

  // Twelve cells leave room for the ten characters that checkFileName writes at column 43 over the
  // dots.
  graphics::labelButtonRect(42, 23, 12, box);
  graphics::drawGroovedPanel(box, kOutline, kShadow, kFace, kLight, true);
  graphics::drawText(43, 23, 7, 4, 4, "...");

  EntryForm form;
  const bool stored = editEntryFields(entryNumber, form);
  input::zones.freeZonesFrom(input::kEditorGroup);
  graphics::hideDisplay();
  return stored;
}

}  // namespace editing
