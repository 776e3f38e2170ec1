#pragma once
// The commands of the main screen whose screens are still to come. Each does
// nothing yet and returns the value that lets its caller go on without a
// redraw; the real screen takes the name over.
#include <cstdint>

#include "screens/about.h"
#include "screens/blank_and_dos.h"
#include "screens/help.h"

#include "editing/entry_editor.h"

namespace screens {

// Alt-E: the entry editor.
using editing::editEntry;
// Alt-T: the task screen; returns after the menu screen has been redrawn.
void runTaskScreen();
// F7: true when a half was cleared (the display is then left hidden).
bool resetPartOfMenu();
// F8: true when the viewer was shown.
bool readDocumentation();
// F10.
void parkHardDisks();

}  // namespace screens
