#include "application/dispatch.h"

#include "application/entry_questions.h"
#include "application/launch.h"
#include "application/message_boxes.h"
#include "application/screen_calls.h"
#include "application/toggles.h"
#include "common/counted_string.h"
#include "data/entries.h"
#include "editing/entry_editor.h"
#include "graphics/display.h"
#include "input/events.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "input/zone_table.h"
#include "runtime/status.h"
#include "screens/blank_and_dos.h"
#include "screens/help.h"
#include "screens/main_screen.h"
#include "screens/parking.h"
#include "screens/reset_menu.h"
#include "screens/task_screen.h"

namespace application {

using namespace data;
using namespace input::keys;

MainCommands mainCommands{};

namespace {

constexpr uint8_t kMainHelpPage = 1;
constexpr uint8_t kTaskHelpPage = 0;

// What a command key does. The ones that open a screen answer whether the
// caller must draw its own screen again; Save answers whether it saved (or
// was told not to).
enum class Command : uint8_t {
  EditEntry,
  Tasks,
  ToggleArrowMouse,
  ToggleMono,
  ToggleVerify,
  MainHelp,
  TaskHelp,
  Exit,
  Save,
  Reload,
  Shell,
  OsScreen,
  Blank,
  ResetPart,
  Documentation,
  About,
  Park,
};

// What is drawn again after the command, by its answer.
enum class Redraw : uint8_t {
  Nothing,
  MenuScreen,      // the whole menu screen
  NewNames,        // the names, after a clearing that left the display hidden
  HiddenNewNames,  // the names, with the display hidden first
  TaskScreen,      // the whole task screen
  ShowDisplay,     // only the display shown again
  MonoFrame,       // the frame of one option panel
  ArrowFrame,
  VerifyFrame,
  SaveError,  // the error box of a failed save
};

struct CommandKey {
  uint8_t scan;  // an extended key
  Command command;
  Redraw whenTrue;
  Redraw whenFalse;
};

using enum Command;
using enum Redraw;

constexpr CommandKey kMainScreenKeys[] = {
    {kAltE, EditEntry, Nothing, Nothing},
    {kAltT, Tasks, Nothing, Nothing},
    {kAltA, ToggleArrowMouse, Nothing, Nothing},
    {kAltH, MainHelp, MenuScreen, Nothing},
    {functionKey(1), MainHelp, MenuScreen, Nothing},
    {kAltX, Exit, Nothing, Nothing},
    {functionKey(2), Save, Nothing, SaveError},
    {functionKey(3), Reload, HiddenNewNames, Nothing},
    {functionKey(4), Shell, Nothing, Nothing},
    {functionKey(5), OsScreen, MenuScreen, Nothing},
    {functionKey(6), Blank, Nothing, Nothing},
    {functionKey(7), ResetPart, NewNames, Nothing},
    {functionKey(8), Documentation, MenuScreen, Nothing},
    {functionKey(9), About, MenuScreen, Nothing},
    {functionKey(10), Park, Nothing, Nothing},
};

// The task screen stands on the upper view; the menu screen shows the
// entries loaded when it is drawn on leaving, and the task screen shows no
// names, so a load or a clearing redraws nothing of it.
constexpr CommandKey kTaskScreenKeys[] = {
    {functionKey(1), TaskHelp, TaskScreen, TaskScreen},
    {functionKey(2), Save, Nothing, SaveError},
    {functionKey(3), Reload, Nothing, Nothing},
    {functionKey(4), Shell, Nothing, Nothing},
    {functionKey(5), OsScreen, TaskScreen, TaskScreen},
    {functionKey(6), Blank, Nothing, Nothing},
    {functionKey(7), ResetPart, ShowDisplay, Nothing},
    {functionKey(8), Documentation, TaskScreen, Nothing},
    {functionKey(9), About, TaskScreen, Nothing},
    {functionKey(10), Park, Nothing, Nothing},
    {kAltA, ToggleArrowMouse, ArrowFrame, ArrowFrame},
    // Switching grey-scale off sets the mode again, which clears the screen.
    {kAltM, ToggleMono, TaskScreen, MonoFrame},
    {kAltP, ToggleVerify, VerifyFrame, VerifyFrame},
    {kAltX, Exit, Nothing, Nothing},
};

bool run(Command command) {
  const MainCommands& c = mainCommands;
  switch (command) {
    case EditEntry:
      c.editEntry();
      return false;
    case Tasks:
      c.runTaskScreen();
      return false;
    case ToggleArrowMouse:
      c.toggleArrowMouse();
      return false;
    case ToggleMono:
      return toggleMono();
    case ToggleVerify:
      toggleVerify();
      return false;
    case MainHelp:
      return c.showHelp(kMainHelpPage);
    case TaskHelp:
      return c.showHelp(kTaskHelpPage);
    case Exit:
      c.exitProgram();
      return false;
    case Save:
      return c.saveEntries();
    case Reload:
      return c.reloadEntries();
    case Shell:
      c.runShell();
      return false;
    case OsScreen:
      return c.viewOsScreen();
    case Blank:
      c.blankScreen();
      return false;
    case ResetPart:
      return c.resetPartOfMenu();
    case Documentation:
      return c.readDocumentation();
    case About:
      return c.showAbout();
    case Park:
      c.parkHardDisks();
      return false;
  }
  return false;
}

// The names again after the entries changed under the screen shown.
void showNewNames() {
  screens::drawEntryNames();
  input::syncHalf(true, false);
  graphics::showDisplay();
}

// A full screen over the task screen empties the zone table itself; the
// table is emptied here too, so that a screen which did not cannot leave a
// second set of zones behind.
void drawTaskScreenAgain() {
  input::zones.freeZonesFrom(input::kMainGroup);
  screens::drawTaskScreen();
}

void redraw(Redraw what) {
  switch (what) {
    case Nothing:
      break;
    case MenuScreen:
      screens::redrawMenuScreen();
      break;
    case NewNames:
      showNewNames();
      break;
    case HiddenNewNames:
      graphics::hideDisplay();
      showNewNames();
      break;
    case TaskScreen:
      drawTaskScreenAgain();
      break;
    case ShowDisplay:
      graphics::showDisplay();
      break;
    case MonoFrame:
      screens::drawOptionFrame(0);
      break;
    case ArrowFrame:
      screens::drawOptionFrame(1);
      break;
    case VerifyFrame:
      screens::drawOptionFrame(2);
      break;
    case SaveError:
      errorBox(lastError, CountedString<255>());
      break;
  }
}

template <size_t N>
void dispatchExtended(const CommandKey (&table)[N], uint8_t scan) {
  for (const CommandKey& k : table) {
    if (k.scan != scan) continue;
    redraw(run(k.command) ? k.whenTrue : k.whenFalse);
    return;
  }
}

}  // namespace

void initDispatch() {
  mainCommands = MainCommands{
      runEntry,
      runShell,
      exitProgram,
      saveEntriesOnKey,
      reloadEntries,
      toggleArrowMouse,
      editing::editEntry,
      runTaskScreen,
      screens::showHelp,
      screens::viewOsScreen,
      screens::blankScreen,
      screens::resetPartOfMenu,
      readDocumentation,
      showAbout,
      screens::parkHardDisks,
  };
}

void dispatchKey(uint8_t code) {
  if (input::lastKeyExtended != 0) {
    dispatchExtended(kMainScreenKeys, code);
    return;
  }
  if (code == kTab || code == kSpace) {
    screens::toggleMenu();
  } else if ((code >= 'A' && code <= 'U') || (code >= 'a' && code <= 'u')) {
    mainCommands.runEntry(recordOfLetter(code, screens::menuOneActive));
  }
}

void runTaskScreen() {
  input::zones.freeZonesFrom(input::kMainGroup);
  screens::drawTaskScreen();
  screens::taskScreenActive = 1;
  for (;;) {
    uint8_t key = 0;
    input::waitForCommand(input::kMainGroup, false, key);
    // The handlers wait for keys of their own; the flag is this key's.
    const bool extended = input::lastKeyExtended != 0;
    if (extended) dispatchExtended(kTaskScreenKeys, key);
    if (!extended && (key == kEnter || key == kEscape)) break;
  }
  graphics::hideDisplay();
  input::zones.freeZonesFrom(input::kMainGroup);
  screens::redrawMenuScreen();
  screens::taskScreenActive = 0;
}

}  // namespace application
