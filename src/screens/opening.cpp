#include "screens/opening.h"

#include "common/rect.h"
#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/resources.h"
#include "input/keyboard.h"
#include "screens/blank_and_dos.h"

namespace screens {

void showOpeningScreen() {
  // Light grey with a white border line.
  graphics::fillRectPattern(Rect{0, 0, 639, 479}, graphics::solidPattern, 7, 15);
  graphics::drawRleImage(40, 35, 15, graphics::rleImageOfBlock(openingUpperBlock));
  graphics::drawRleImage(40, 340, 3, graphics::rleImageOfBlock(openingLowerBlock));
  graphics::showDisplay();
  waitForUser();
  // The key that closed the screen does not reach the menu.
  input::flushKeyboard();
}

}  // namespace screens
