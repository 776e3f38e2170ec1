#pragma once
// The commands of the main screen whose screens are still to come. Each does
// nothing yet and returns the value that lets its caller go on without a
// redraw; the real screen takes the name over.
#include <cstdint>

#include "editing/entry_editor.h"
#include "screens/parking.h"
#include "screens/reset_menu.h"
#include "screens/task_screen.h"

namespace screens {

// Alt-E: the entry editor.
using editing::editEntry;
// F1, Alt-H: firstPage 1 for the main help page, 0 for the task page.
bool showHelp(uint8_t firstPage);
// F5: true when graphics mode was set up again and the caller must redraw.
bool viewOsScreen();
// F6.
void blankScreen();
// F8: true when the viewer was shown.
bool readDocumentation();
// F9: true when the About screen was shown.
bool showAbout();

}  // namespace screens
