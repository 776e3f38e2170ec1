#include "screens/blank_and_dos.h"

#include "graphics/display.h"
#include "graphics/pointer.h"
#include "graphics/resources.h"
#include "graphics/text.h"
#include "input/events.h"
#include "input/keyboard.h"
#include "input/zone_table.h"
#include "machine/video.h"
#include "screens/main_screen.h"
#include "textmode/text_windows.h"

namespace screens {

namespace {

// Window 1 is the whole text screen pushed by start-up.
constexpr uint8_t kStartupTextScreen = 1;
constexpr uint8_t kGraphicsMode = 0x12;

}  // namespace

void waitForUser() {
  while (!input::keyPressed() && !graphics::pointer.mouse.buttonDown(machine::kLeftButton)) {
  }
  while (graphics::pointer.mouse.buttonDown(machine::kLeftButton)) {
  }
}

void blankScreen() {
  graphics::hideDisplay();
  uint16_t x = 0, y = 0;
  graphics::pointer.mouse.readPosition(x, y);
  waitForUser();
  // Movement during the blank is undone.
  graphics::pointer.mouse.setPosition(x, y);
  input::flushKeyboard();
  graphics::showDisplay();
}

bool viewOsScreen() {
  // The pointer position and the view then belong to the upper view.
  if (input::lowerShown == 1) input::flipHalf(false);
  uint16_t x = 0, y = 0;
  graphics::pointer.mouse.readPosition(x, y);
  machine::setVideoMode(textmode::savedVideoMode);
  graphics::setPaletteRegisters(graphics::standardPalette);
  input::zones.freeZonesFrom(0);
  textmode::restoreTextWindow(kStartupTextScreen);
  textmode::restoreTextCursor();
  waitForUser();
  input::flushKeyboard();

  machine::setVideoMode(kGraphicsMode);
  graphics::hideDisplay();
  input::setPointerRangeForHalf();
  setMenuPalette();
  graphics::pointer.mouse.setPosition(x, y);
  // The mode switch has replaced the graphics font.
  graphics::useScreenFont(graphics::resourceBlocks[graphics::kScreenFontBlock], 19);
  return true;
}

}  // namespace screens
