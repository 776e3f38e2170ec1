#pragma once
// The screens that the commands of the main screen and the task screen open,
// gathered in one place for the dispatch.
#include <cstdint>

#include "editing/entry_editor.h"
#include "screens/about.h"
#include "screens/blank_and_dos.h"
#include "screens/help.h"
#include "screens/parking.h"
#include "screens/reset_menu.h"
#include "screens/task_screen.h"
#include "textmode/doc_viewer.h"

namespace screens {

// Alt-E: the entry editor.
using editing::editEntry;
// F8: the documentation viewer.
using textmode::readDocumentation;

}  // namespace screens
