#pragma once
// The main loop's dispatch of command keys on the main screen, the switch
// between the two menus and the redraw the full screens lead back to.
#include <cstdint>

namespace control {

// 1 while Menu One is shown; changed only by toggleMenu.
extern uint8_t menuOneActive;
// 1 while the task screen runs; the message boxes read it.
extern uint8_t taskScreenActive;

// What the keys of the main screen call. initDispatch sets the program's own
// operations; a test may put recorders in their place.
struct MainCommands {
  void (*runEntry)(uint8_t record);
  void (*runShell)();
  void (*exitProgram)();
  bool (*saveEntries)();
  bool (*reloadEntries)();
  void (*toggleArrowMouse)();
  void (*editEntry)();
  void (*runTaskScreen)();
  bool (*showHelp)(uint8_t firstPage);
  bool (*viewOsScreen)();
  void (*blankScreen)();
  bool (*resetPartOfMenu)();
  bool (*readDocumentation)();
  bool (*showAbout)();
  void (*parkHardDisks)();
};
extern MainCommands mainCommands;

// Program start: Menu One, no task screen, the program's own commands.
void initDispatch();
// One command key; lastKeyExtended tells a scan code from a character.
void dispatchKey(uint8_t code);
void toggleMenu();
// After a full screen that hid the display and emptied the zone table.
void redrawMenuScreen();

}  // namespace control
