#include "platform/host/terminal/tty.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "common/reraise.h"
#include "common/terminal_modes.h"

namespace platform::term {
namespace {

// What the signal handlers need, kept where they can reach it without
// allocating: the terminal as found, the modes to leave and to enter again.
struct SavedState {
  volatile sig_atomic_t active = 0;
  int in = -1, out = -1;
  termios original{};
  termios raw{};
  char leave[256] = {};
  size_t leaveLength = 0;
  char enter[256] = {};
  size_t enterLength = 0;
  int wakeRead = -1, wakeWrite = -1;
  volatile sig_atomic_t redraw = 0;
  volatile sig_atomic_t hungUp = 0;
  volatile sig_atomic_t told = 0;  // the line naming a fatal error is written
};
SavedState g;

constexpr int kFatalSignals[] = {SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,
                                 SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM,
                                 SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

void writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= size_t(w);
  }
}

// Async-signal-safe: write and tcsetattr only.
void giveBack() {
  if (!g.active) return;
  writeAll(g.out, g.leave, g.leaveLength);
  tcsetattr(g.in, TCSAFLUSH, &g.original);
}

void takeAgain() {
  tcsetattr(g.in, TCSAFLUSH, &g.raw);
  writeAll(g.out, g.enter, g.enterLength);
}

void wake() {
  g.redraw = 1;
  if (g.wakeWrite >= 0) {
    char c = 0;
    ssize_t unused = ::write(g.wakeWrite, &c, 1);
    (void)unused;
  }
}

// The faults among the fatal signals, whose cause is told; the others are
// requests to end (Ctrl-\\, kill), which end quietly.
bool isFault(int sig) {
  return sig == SIGILL || sig == SIGTRAP || sig == SIGABRT || sig == SIGBUS || sig == SIGFPE ||
         sig == SIGSEGV || sig == SIGXCPU || sig == SIGXFSZ;
}

// Async-signal-safe: "morvel: fatal error: CAUSE", once, after the terminal is back.
void tell(const char* cause) {
  if (g.told) return;
  g.told = 1;
  static const char kPrefix[] = "morvel: fatal error: ";
  writeAll(STDERR_FILENO, kPrefix, sizeof kPrefix - 1);
  writeAll(STDERR_FILENO, cause, strlen(cause));
  writeAll(STDERR_FILENO, "\n", 1);
}

void onFatal(int sig) {
  int saved = errno;
  giveBack();
  g.active = 0;
  if (isFault(sig)) {
    const char* what = sigdescr_np(sig);
    tell(what ? what : "a fatal signal");
  }
  // Ends the process the way the signal would have.
  reraiseWithDefault(sig);
  errno = saved;
}

// The terminal is gone (SSH dropped, the terminal window closed): nothing
// is written to it any more, and the front-end asks the program to close,
// saving what it has, instead of dying with it.
void onHangUp(int) {
  int saved = errno;
  g.hungUp = 1;
  g.active = 0;
  wake();
  errno = saved;
}

void onStop(int) {
  int saved = errno;
  bool was = g.active;
  if (was) giveBack();
  // Stop for real, the whole group (the launcher with us) and only now
  // that the terminal is given back: the shell writes "Stopped" as soon
  // as the launcher stops, and it must land on the screen the shell left.
  // Execution continues here after SIGCONT.
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  kill(0, SIGTSTP);
  struct sigaction sa {};
  sa.sa_handler = onStop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
  if (was) takeAgain();
  wake();
  errno = saved;
}

void onContinue(int) {
  int saved = errno;
  // Stopped by SIGSTOP, which no handler sees: the terminal may have been
  // changed meanwhile by whoever had it.
  if (g.active) takeAgain();
  wake();
  errno = saved;
}

void onResize(int) {
  int saved = errno;
  wake();
  errno = saved;
}

void copyInto(char* dest, size_t cap, size_t& length, const std::string& s) {
  length = std::min(s.size(), cap);
  std::memcpy(dest, s.data(), length);
}

// An exception nobody caught, in any thread.
[[noreturn]] void onTerminate() {
  const char* cause = "an unknown error";
  std::string what;
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
      cause = "out of memory";
    } catch (const std::exception& x) {
      what = x.what();
      cause = what.c_str();
    } catch (...) {
    }
  }
  fatal(cause);
}

}  // namespace

void fatal(const char* cause) {
  // A second thread that fails meanwhile waits for the first to end it all.
  static std::atomic<bool> ending{false};
  if (ending.exchange(true)) {
    for (;;) pause();
  }
  sigset_t all;
  sigfillset(&all);
  sigdelset(&all, SIGABRT);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  giveBack();
  g.active = 0;
  tell(cause);
  signal(SIGABRT, SIG_DFL);
  std::abort();
}

const char* resetSequence() {
  return terminal_modes::kReset;
}

bool Tty::open(int in, int out, std::string& error) {
  if (!isatty(in)) {
    error = "standard input is not a terminal";
    return false;
  }
  termios t;
  if (tcgetattr(in, &t) != 0) {
    error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return false;
  }
  in_ = in;
  out_ = out;
  g.in = in;
  g.out = out;
  g.original = t;
  cfmakeraw(&t);
  // Output processing stays as it was, so that "\n" still returns the carriage.
  t.c_oflag = g.original.c_oflag;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  g.raw = t;
  if (g.wakeRead < 0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      g.wakeRead = fds[0];
      g.wakeWrite = fds[1];
    }
  }
  std::set_terminate(onTerminate);
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onFatal;
  for (int sig : kFatalSignals) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    // A signal the parent chose to ignore (the launcher's SIGINT while a
    // child runs, nohup's SIGHUP) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
  struct sigaction oldHup {};
  sigaction(SIGHUP, nullptr, &oldHup);
  if (oldHup.sa_handler != SIG_IGN) {
    sa.sa_handler = onHangUp;
    sigaction(SIGHUP, &sa, nullptr);
  }
  sa.sa_handler = onStop;
  sigaction(SIGTSTP, &sa, nullptr);
  sa.sa_handler = onContinue;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGCONT, &sa, nullptr);
  sa.sa_handler = onResize;
  sigaction(SIGWINCH, &sa, nullptr);
  // Drawing from the background would stop the process; it never should.
  signal(SIGTTOU, SIG_IGN);
  if (tcsetattr(in, TCSAFLUSH, &g.raw) != 0) {
    error = std::string("cannot put the terminal in raw mode: ") + std::strerror(errno);
    return false;
  }
  g.hungUp = 0;
  g.active = 1;
  open_ = true;
  return true;
}

void Tty::setModes(const std::string& enter, const std::string& leave) {
  // Blocked while the buffers change, so a handler never sees half of one.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  copyInto(g.enter, sizeof g.enter, g.enterLength, enter);
  copyInto(g.leave, sizeof g.leave, g.leaveLength, leave);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  write(enter);
}

void Tty::close() {
  if (!open_) return;
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  giveBack();
  g.active = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  open_ = false;
}

bool Tty::write(const std::string& data) const {
  if (g.hungUp) return false;
  const char* p = data.data();
  size_t n = data.size();
  while (n > 0) {
    ssize_t w = ::write(out_, p, n);
    if (w < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

bool Tty::takeRedrawRequest() {
  if (g.wakeRead >= 0) {
    char buf[64];
    while (::read(g.wakeRead, buf, sizeof buf) > 0) {
    }
  }
  bool r = g.redraw;
  g.redraw = 0;
  return r;
}

bool Tty::hungUp() {
  return g.hungUp;
}

void Tty::noteHangUp() {
  onHangUp(SIGHUP);
}

int Tty::wakeFd() {
  return g.wakeRead;
}

}  // namespace platform::term
