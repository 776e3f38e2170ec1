#include "launcher/terminal_keeper.h"

#include <unistd.h>

#include <cstring>

namespace launcher {

void TerminalKeeper::save() {
  saved_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &settings_) == 0;
}

void TerminalKeeper::restore() const {
  if (!saved_) return;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &settings_);
  if (!isatty(STDOUT_FILENO)) return;
  // Mouse reports, focus reports and the kitty keyboard flags off, wrapping,
  // colours and the cursor back, the normal screen.
  static const char kReset[] =
      "\033[?1003l\033[?1002l\033[?1000l\033[?1006l\033[?1016l\033[?1004l\033[<u"
      "\033[?7h\033[0m\033[?25h\033[?1049l";
  ssize_t unused = write(STDOUT_FILENO, kReset, std::strlen(kReset));
  (void)unused;
}

}  // namespace launcher
