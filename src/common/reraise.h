#pragma once
// Ends the process the way signal `sig` would have, from a handler of it:
// its default action back, the signal unblocked and raised again. Only
// async-signal-safe calls.
#include <signal.h>

inline void reraiseWithDefault(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}
