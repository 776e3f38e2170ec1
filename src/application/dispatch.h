#pragma once
// The command keys of the main screen and of the task screen: one table a
// screen of key, command and what is drawn again after it.
#include <cstdint>

namespace application {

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
// Alt-T: the task screen's own loop; returns after the menu screen has been
// drawn again.
void runTaskScreen();

}  // namespace application
