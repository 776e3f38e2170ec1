#pragma once
// Where the chosen program runs: MORVEL_CONSOLE or --console, window,
// terminal or none. The default is the console window when the launcher has
// no terminal of its own and the menu ran in a window, else the terminal.
#include <cstdint>
#include <string>

#include "platform/image/pc_image.h"

namespace launcher::console {

enum class ConsoleMode : uint8_t { Default, Window, Terminal, None };

// "" is Default; false for anything else than the three names.
bool parseConsoleMode(const std::string& text, ConsoleMode& mode);

// Whether the program runs on the console: asked for (in whatever front-end
// the menu used, so that a headless session can drive it), or by default
// without a terminal after a menu in a window.
bool wantsConsole(ConsoleMode mode, bool haveTerminal, platform::FrontEnd menuFrontEnd);

}  // namespace launcher::console
