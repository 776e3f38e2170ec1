/*
 * Notes standard input's settings in save and writes them back in restore, which does nothing
 * unless save succeeded on a terminal.
 */
#include "launcher/terminal_keeper.h"

#include <unistd.h>

#include <cstring>

#include "common/terminal_modes.h"

namespace launcher {

void TerminalKeeper::save() {
  saved_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &settings_) == 0;
}

void TerminalKeeper::restore() const {
  if (!saved_) return;
  // TCSAFLUSH also discards input not yet read.
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &settings_);
  if (!isatty(STDOUT_FILENO)) return;
  const char* reset = terminal_modes::kReset;
  ssize_t unused = write(STDOUT_FILENO, reset, std::strlen(reset));
  (void)unused;
}

}  // namespace launcher
