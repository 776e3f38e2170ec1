#pragma once
// The terminal as the front-end takes it over: raw input, the modes it turns
// on, and the promise to give everything back as it was found: at a normal
// end, on every catchable signal that ends the process, around Ctrl-Z
// (SIGTSTP, SIGCONT) and, through the launcher, after a crash.
#include <string>

namespace platform::term {

// The sequence that undoes every mode the front-end may turn on: mouse
// reporting, the kitty keyboard flags, focus reports, Meta and Alt, the
// alternate screen, a hidden cursor, colours. Safe to send to a terminal that
// never saw them.
const char* resetSequence();

// A fatal error (out of memory, a fault in any thread): the terminal is
// given back, one line names the cause on standard error, and the program
// ends at once with SIGABRT, which the launcher reports. Uncaught exceptions
// come here too, and fatal signals give the terminal back before that line.
[[noreturn]] void fatal(const char* cause);

class Tty {
 public:
  // Takes over the terminal on `in` / `out` (raw, no echo) and installs the
  // signal handlers that restore it. False with the reason when `in` is no
  // terminal.
  bool open(int in, int out, std::string& error);
  // Writes `enter` now and again after every SIGCONT; `leave` is written
  // before the terminal is given back (and from a signal handler).
  void setModes(const std::string& enter, const std::string& leave);
  // Gives the terminal back; idempotent.
  void close();
  ~Tty() { close(); }

  int in() const { return in_; }
  int out() const { return out_; }
  // Writes all of `data` (blocking); false when the terminal is gone.
  bool write(const std::string& data) const;
  // Set by SIGWINCH and SIGCONT: the size may have changed, the screen may
  // need drawing again. Reading clears it.
  static bool takeRedrawRequest();
  // The descriptor that becomes readable when a signal asks for a redraw,
  // so that a sleep in poll() wakes for it.
  static int wakeFd();
  // The terminal hung up (SIGHUP, or its input ended); from then on nothing
  // is written to it.
  static bool hungUp();
  static void noteHangUp();

 private:
  int in_ = -1, out_ = -1;
  bool open_ = false;
};

}  // namespace platform::term
