#pragma once
// The launcher's terminal as it was before the menu program took it over,
// so that a menu that ended without giving it back (killed, crashed) leaves
// no raw mode, mouse reports or alternate screen behind.
#include <termios.h>

namespace launcher {

class TerminalKeeper {
 public:
  // Notes the settings of standard input, when it is a terminal.
  void save();
  // Puts them back and undoes every mode the menu may have turned on.
  void restore() const;

 private:
  bool saved_ = false;
  termios settings_{};
};

}  // namespace launcher
