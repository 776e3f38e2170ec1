/*
 * Reads the console setting's text into a mode, and decides from the mode, the launcher's terminal
 * and the menu's front-end whether the program gets the console.
 */
#include "launcher/console/console_choice.h"

namespace launcher::console {

bool parseConsoleMode(const std::string& text, ConsoleMode& mode) {
  if (text.empty()) {
    mode = ConsoleMode::Default;
  } else if (text == "window") {
    mode = ConsoleMode::Window;
  } else if (text == "terminal") {
    mode = ConsoleMode::Terminal;
  } else if (text == "none") {
    mode = ConsoleMode::None;
  } else {
    // mode keeps its earlier value, so only the result shows that the text was refused.
    return false;
  }
  return true;
}

bool wantsConsole(ConsoleMode mode, bool haveTerminal, platform::FrontEnd menuFrontEnd) {
  switch (mode) {
    case ConsoleMode::Window:
      return true;
    case ConsoleMode::Default:
      return !haveTerminal && menuFrontEnd == platform::FrontEnd::Window;
    default:
      return false;
  }
}

}  // namespace launcher::console
