#pragma once
// The program's frame: the checks before anything is drawn, the three refusal
// messages, the way into graphics mode and back to the text screen.
#include <cstdint>

#include "common/counted_string.h"

namespace application {

// Resets the modules in the order the program initialises them at start.
void initModules();
// True when the program may enter graphics mode; otherwise it has written
// one of the refusal messages.
bool checkStartConditions();
bool checkResourceFile();
void enterGraphics();
[[noreturn]] void runMenuProgram();
void leaveGraphics();
// The program body: checks, then the menu for ever; ends with exit code 0.
[[noreturn]] void programMain();
// Ends the program through the one path that flushes the PC image.
[[noreturn]] void endProgram();

}  // namespace application
