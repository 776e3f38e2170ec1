#include "application/dispatch.h"

#include "common/counted_string.h"
#include "data/entries.h"
#include "application/launch.h"
#include "application/message_boxes.h"
#include "application/toggles.h"
#include "graphics/display.h"
#include "input/events.h"
#include "input/keyboard.h"
#include "runtime/status.h"
#include "screens/main_screen.h"
#include "screens/screen_commands.h"

namespace control {

uint8_t menuOneActive = 1;
uint8_t taskScreenActive = 0;
MainCommands mainCommands{};

namespace {

constexpr uint8_t kMainHelpPage = 1;

// BIOS scan codes of the extended keys the main screen knows.
enum Scan : uint8_t {
  kAltE = 18,
  kAltT = 20,
  kAltA = 30,
  kAltH = 35,
  kAltX = 45,
  kF1 = 59,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
};

// The names again after the entries changed under the screen shown.
void showNewNames() {
  screens::drawEntryNames();
  input::syncHalf(true, false);
  graphics::showDisplay();
}

void dispatchExtended(uint8_t scan) {
  const MainCommands& c = mainCommands;
  switch (scan) {
    case kAltE:
      c.editEntry();
      break;
    case kAltT:
      c.runTaskScreen();
      break;
    case kAltA:
      c.toggleArrowMouse();
      break;
    case kAltH:
    case kF1:
      if (c.showHelp(kMainHelpPage)) redrawMenuScreen();
      break;
    case kAltX:
      c.exitProgram();
      break;
    case kF2:
      if (!c.saveEntries()) errorBox(lastError, CountedString<255>());
      break;
    case kF3:
      if (c.reloadEntries()) {
        graphics::hideDisplay();
        showNewNames();
      }
      break;
    case kF4:
      c.runShell();
      break;
    case kF5:
      if (c.viewOsScreen()) redrawMenuScreen();
      break;
    case kF6:
      c.blankScreen();
      break;
    case kF7:
      // A clearing leaves the display hidden.
      if (c.resetPartOfMenu()) showNewNames();
      break;
    case kF8:
      if (c.readDocumentation()) redrawMenuScreen();
      break;
    case kF9:
      if (c.showAbout()) redrawMenuScreen();
      break;
    case kF10:
      c.parkHardDisks();
      break;
    default:
      break;
  }
}

}  // namespace

void initDispatch() {
  menuOneActive = 1;
  taskScreenActive = 0;
  mainCommands = MainCommands{
      runEntry,
      runShell,
      exitProgram,
      saveEntries,
      reloadEntries,
      toggleArrowMouse,
      screens::editEntry,
      screens::runTaskScreen,
      screens::showHelp,
      screens::viewOsScreen,
      screens::blankScreen,
      screens::resetPartOfMenu,
      screens::readDocumentation,
      screens::showAbout,
      screens::parkHardDisks,
  };
}

void dispatchKey(uint8_t code) {
  if (input::lastKeyExtended != 0) {
    dispatchExtended(code);
    return;
  }
  if (code == '\t' || code == ' ') {
    toggleMenu();
  } else if (code >= 'A' && code <= 'U') {
    mainCommands.runEntry(uint8_t(code - 42 * menuOneActive - 1));
  } else if (code >= 'a' && code <= 'u') {
    mainCommands.runEntry(uint8_t(code - 42 * menuOneActive - 54));
  }
}

void toggleMenu() {
  graphics::hideDisplay();
  menuOneActive = uint8_t(1 - menuOneActive);
  screens::setMenuPalette();
  screens::drawEntryNames();
  graphics::showDisplay();
}

void redrawMenuScreen() {
  screens::drawMenuScreen();
  screens::drawEntryNames();
  input::syncHalf(true, false);
  graphics::showDisplay();
}

}  // namespace control
