/*
 * Draws a question or an error message as a box over the current screen, waits for a key and puts
 * the covered area back. Both kinds follow one path: find the text row for the view shown, save
 * the rectangle, draw, add zones in the box group and wait, then close the box, free the zones and
 * show the display. The saved image, the zone table and the display are shared with the screen
 * underneath, so each step must be undone before returning.
 */
#include "application/message_boxes.h"

#include <string>

#include "application/dispatch.h"
#include "data/settings.h"
#include "graphics/boxes.h"
#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/resources.h"
#include "graphics/saved_image.h"
#include "graphics/text.h"
#include "input/events.h"
#include "input/key_codes.h"
#include "input/zone_table.h"
#include "machine/timing.h"
#include "screens/main_screen.h"

namespace application {

using namespace data;

namespace {

using namespace graphics::buttonStyle;
constexpr uint8_t kBoxFace = 6, kPanelFace = 7, kTextColour = 4;
using namespace input::keys;
constexpr uint16_t kBeepDivisor = 1500;  // about 795 Hz
constexpr uint16_t kBeepTicks = 2;

struct ErrorTextEntry {
  uint16_t number;
  const char* text;
};
// Searched from the top by number, so a repeated number would hide the later entry. A number left
// out, such as 14, gets the generic text of errorText.
constexpr ErrorTextEntry kErrorTexts[] = {
    {0, ""},
    {2, "File(s) not found"},
    {3, "Invalid drive or path"},
    {4, "Too many open files"},
    {5, "Entrance not allowed"},
    {6, "Inappropriate handle"},
    {7, "Memory control blocks destroyed"},
    {8, "Insufficient memory"},
    {9, "Invalid memory block address"},
    {10, "Environment invalid"},
    {11, "Format incorrect"},
    {12, "Invalid access code"},
    {13, "Data invalid"},
    {15, "Diskdrive invalid"},
    {16, "Attempt to remove current directory"},
    {17, "Not the same device"},
    {18, "File(s) not found"},
    {19, "Disk write-protected"},
    {20, "Unknown unit"},
    {21, "Drive not ready"},
    {22, "Unknown command"},
    {23, "Data error (CRC)"},
    {24, "Bad request structure length"},
    {25, "Seek error"},
    {26, "Unknown medium type"},
    {27, "Sector not found"},
    {28, "Printer out of paper"},
    {29, "Write fault"},
    {30, "Read fault"},
    {31, "General failure"},
    {32, "Sharing violation"},
    {33, "Lock violation"},
    {34, "Disk change invalid"},
    {35, "FCB unavailable"},
    {36, "Remote machine not listening"},
    {37, "File already exists"},
    {38, "Cannot make directory"},
    {39, "Net write fault"},
    {40, "Drive not ready"},
    {80, "File already exists"},
    {82, "Cannot make directory"},
    {83, "Critical error"},
    {150, "Disk is write-protected"},
    {152, "Drive is not ready"},
    {160, "PRN device not ready"},
};

// A text row is 19 pixels high. Row 11 with 140 extra gives top 163 and bottom 349; row 26 gives
// 448 and 634. A row below 3 would make the top wrap around.
Rect boxRect(uint8_t row, uint16_t extraHeight) {
  return Rect{140, uint16_t(19 * row - 46), 500, uint16_t(19 * row + extraHeight)};
}

void drawBox(const Rect& box) {
  graphics::drawGroovedPanel(box, kOutline, kShadow, kBoxFace, kLight, true);
}

// The sunken text panel with the text centred on the 80-column grid.
void drawTextPanel(const Rect& box, uint8_t row, std::string_view text) {
  const Rect panel{uint16_t(box.left + 20), uint16_t(box.top + 20), uint16_t(box.right - 20),
                   uint16_t(box.top + 53)};
  graphics::drawSunkenPanel(panel, kOutline, kShadow, kPanelFace, kLight, true);
  // Half the length is taken off the middle column: 20 characters start at column 30. From 82
  // characters on the subtraction falls below zero and the column wraps.
  graphics::drawText(uint8_t(40 - text.size() / 2), row, kPanelFace, kTextColour, 0, text);
}

// Puts the covered area back; on the menu screen the view follows the shift
// state again, on the task screen it stays.
void closeBox() {
  // The display is still hidden on return; the caller frees its zones first and then shows it.
  graphics::hideDisplay();
  graphics::restoreRect(0xFFFF, 0xFFFF);
  input::syncHalf(screens::taskScreenActive == 0, false);
}

}  // namespace

void initMessageBoxes() {}

uint8_t messageRow() {
  // The 15 rows between the two views are 285 pixels in boxRect.
  return uint8_t(11 + 15 * input::lowerShown);
}

uint8_t confirmBox(uint8_t kind, const CountedString<255>& question) {
  CountedString<255> text = question;
  text.append(" ?");
  // Returns before anything is saved or drawn, so there is nothing to undo.
  if (settings.verify == 0 && kind == kAskIfVerifying) return answerYes;

  const uint8_t row = messageRow();
  const Rect box = boxRect(row, 140);
  // Has to precede the drawing, because closeBox puts these pixels back.
  graphics::saveRect(box);
  drawBox(box);
  graphics::drawRleImage(uint16_t(box.left + 25), uint16_t(box.top + 66), 3,
                         graphics::rleImageOfBlock(13));
  screens::drawDialogButton(uint16_t(box.right - 180), uint16_t(box.bottom - 82), kEscape,
                            input::kBoxGroup);
  drawTextPanel(box, row, text.view());

  // Yes and No are frames over the picture, which shows through.
  Rect yes{uint16_t(box.left + 4), uint16_t(box.top + 102), uint16_t(box.left + 47),
           uint16_t(box.top + 134)};
  graphics::drawButtonFace(yes, kOutline, kShadow, kPanelFace, kLight, true, false, false);
  // One zone for each accepted key, all on the same rectangle.
  for (uint8_t key : {uint8_t(kEnter), uint8_t('y'), uint8_t('Y')})
    input::zones.addZone(yes, 0, key, input::kBoxGroup);
  // Same size, 78 pixels to the right: Yes spans 144 to 187, No 222 to 265.
  Rect no = yes;
  no.left = uint16_t(no.left + 78);
  no.right = uint16_t(no.right + 78);
  graphics::drawButtonFace(no, kOutline, kShadow, kPanelFace, kLight, true, false, false);
  for (uint8_t key : {uint8_t('n'), uint8_t('N')})
    input::zones.addZone(no, 0, key, input::kBoxGroup);

  uint8_t key = 0;
  input::waitForCommand(input::kBoxGroup, false, key);
  closeBox();
  // Enter and Escape already equal answerYes and answerCancel, so only the letters are translated;
  // another value is returned unchanged.
  if (key == 'Y' || key == 'y') key = answerYes;
  if (key == 'N' || key == 'n') key = answerNo;
  input::zones.freeZonesFrom(input::kBoxGroup);
  graphics::showDisplay();
  return key;
}

void errorBox(uint16_t number, const CountedString<255>& text) {
  const uint8_t row = messageRow();
  const Rect box = boxRect(row, 110);
  CountedString<255> shown = text;
  // Number 0 without a text finds the empty table entry and leaves the panel blank.
  if (shown.empty()) shown = errorText(number);
  // This number overrides even a text passed in; the table has no 222, so errorText would give
  // only the generic wording.
  if (number == kErrorDataDamaged) shown = CountedString<255>("Morvel data damaged");

  graphics::saveRect(box);
  drawBox(box);
  drawTextPanel(box, row, shown.view());
  graphics::drawRleImage(uint16_t(box.left + 29), uint16_t(box.top + 58), 7,
                         graphics::rleImageOfBlock(17));
  screens::drawDialogButton(uint16_t(box.right - 160), uint16_t(box.top + 54), kEnter,
                            input::kBoxGroup);
  machine::beep(kBeepDivisor, kBeepTicks);

  uint8_t key = 0;
  // The key is not looked at, as the box has a single answer.
  input::waitForCommand(input::kBoxGroup, false, key);
  closeBox();
  input::zones.freeZonesFrom(input::kBoxGroup);
  graphics::showDisplay();
}

CountedString<60> errorText(uint16_t number) {
  for (const ErrorTextEntry& e : kErrorTexts) {
    if (e.number == number) return CountedString<60>(e.text);
  }
  return CountedString<60>("DOS error number " + std::to_string(number));
}

}  // namespace application
