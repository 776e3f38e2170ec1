/*
 * Shows two pictures until the user presses a key or the left button, with a hidden question that
 * changes settings.showOpening. showAbout loads the pictures, and drawAboutScreen draws them,
 * frees them and waits. A keystroke still waiting then goes to askOpeningScreen. The display is
 * left hidden, so the caller has to draw its own screen again.
 */
#include "screens/about.h"

#include "common/counted_string.h"
#include "common/rect.h"
#include "data/settings.h"
#include "graphics/boxes.h"
#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/pointer.h"
#include "graphics/resource_file.h"
#include "graphics/resources.h"
#include "graphics/text.h"
#include "input/events.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "input/zone_table.h"
#include "screens/blank_and_dos.h"

namespace screens {

namespace {

using namespace graphics::buttonStyle;
constexpr uint8_t kQuestionFace = 3;
using namespace input::keys;

}  // namespace

bool showAbout() {
  // The caller shows the error box.
  if (!graphics::loadAboutResources()) return false;
  drawAboutScreen();
  return true;
}

void drawAboutScreen() {
  graphics::hideDisplay();
  input::zones.freeZonesFrom(0);
  uint16_t x = 0, y = 0;
  graphics::pointer.mouse.readPosition(x, y);
  graphics::fillRectPattern(Rect{0, 0, 639, 479}, graphics::solidPattern, kFace, kLight);
  if (input::lowerShown == 1) input::flipHalf(false);
  graphics::drawRleImage(350, 35, kLight, graphics::rleImageOfBlock(aboutBlock));
  graphics::drawRleImage(35, 20, kFace, graphics::rleImageOfBlock(aboutSecondBlock));
  // On the screen now: the blocks are too large to keep.
  graphics::freeResourceBlock(aboutBlock);
  graphics::freeResourceBlock(aboutSecondBlock);
  graphics::showDisplay();
  waitForUser();
  // A click leaves no keystroke behind, so the question is skipped and the screen just closes.
  if (input::keyPressed()) askOpeningScreen();
  graphics::pointer.mouse.setPosition(x, y);
  input::flushKeyboard();
  graphics::hideDisplay();
}

void askOpeningScreen() {
  // Only the code is looked at, not the extended flag.
  if (input::readKey() != kCtrlEnter) return;
  graphics::drawGroovedPanel(Rect{378, 362, 587, 454}, kOutline, kShadow, kQuestionFace, kLight,
                             true);
  graphics::drawSunkenPanel(Rect{389, 373, 577, 406}, kOutline, kShadow, kFace, kLight, true);
  graphics::drawText(51, 21, kFace, 11, 4, "Show Opening Screen ?");

  const Rect yes{389, 411, 433, 444};
  graphics::drawRaisedButton(yes);
  graphics::drawText(51, 23, kFace, 8, 4, "Yes");
  // Both cases are registered, so the answer does not depend on Shift or Caps Lock.
  input::zones.addZone(yes, 0, 'y', 0);
  input::zones.addZone(yes, 0, 'Y', 0);

  const Rect no{437, 411, 473, 444};
  graphics::drawRaisedButton(no);
  graphics::drawText(57, 23, kFace, 8, 4, "No");
  input::zones.addZone(no, 0, 'n', 0);
  input::zones.addZone(no, 0, 'N', 0);

  const Rect cancel{509, 411, 577, 444};
  graphics::drawRaisedButton(cancel);
  input::zones.addZone(cancel, 0, kEscape, 0);
  graphics::drawText(66, 23, kFace, 8, 4, "Cancel");

  uint8_t key = 0;
  input::waitForCommand(0, false, key);
  // Escape leaves the setting as it was; y or Y stores 1, n or N stores 0.
  if (key > kEscape) data::settings.showOpening = (key == 'y' || key == 'Y') ? 1 : 0;
  input::zones.freeZonesFrom(0);
}

}  // namespace screens
