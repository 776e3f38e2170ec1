#pragma once
// The console: the chosen program on a pseudo-terminal shown on the PC's
// text screen, in the menu's front-end (its window, or headless with the
// input script). Keys come as the BIOS reads them (so the window's keyboard
// layout applies) and go to the program as a terminal sends them; what the
// program leaves on the screen stays in the PC's text memory for F5.
#include <string>

#include "launcher/child_process.h"

namespace launcher::console {

struct ConsoleRun {
  bool opened = false;  // false: no console (problem says why), nothing was run
  std::string problem;
  ChildResult result;
  bool hungUp = false;  // the window was closed, or the script ran out
};

// Runs `job` to its end on a console over the PC image at `imagePath`.
// MORVEL_HOST and MORVEL_SCRIPT choose the front-end as they do for the menu;
// the console plays a run section of the script of its own.
ConsoleRun runOnConsole(const ChildJob& job, const std::string& imagePath);

}  // namespace launcher::console
