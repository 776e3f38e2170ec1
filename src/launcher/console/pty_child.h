#pragma once
// A child on a pseudo-terminal of its own: the session leader of a new
// session whose controlling terminal is the pty's far side, as a terminal
// emulator starts its shell.
#include <sys/types.h>

#include "launcher/child_process.h"

namespace launcher::console {

struct PtyChild {
  pid_t pid = -1;
  int master = -1;     // non-blocking, close-on-exec
  int startErrno = 0;  // why it did not start (pty, fork, chdir or exec)
};

// Starts `job` on a fresh pty of rows x columns. On failure pid is -1 and
// no descriptor is left open.
PtyChild startOnPty(const ChildJob& job, int rows, int columns);

// The child's end, when it has ended (waitpid with WNOHANG); `wait` blocks.
bool childEnded(pid_t pid, ChildResult& result, bool wait);

}  // namespace launcher::console
