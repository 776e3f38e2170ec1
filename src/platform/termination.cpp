#include "platform/termination.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "common/reraise.h"
#include "platform/pc.h"

namespace platform {
namespace {

volatile sig_atomic_t requested = 0;
volatile sig_atomic_t requestedAt = 0;  // seconds of the monotonic clock
int wakeRead = -1, wakeWrite = -1;
struct sigaction previous {};

bool answered = false;
std::chrono::steady_clock::time_point answeredAt;
// As long as a hang-up gets to save and end.
constexpr auto kGrace = std::chrono::seconds(5);

long monotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return long(t.tv_sec);
}

// A shutdown's SIGTERM reaches every process, and the launcher passes its
// own on: the same request may come twice at once.
constexpr long kSameRequestSeconds = 2;

void onTerminate(int sig) {
  int saved = errno;
  if (requested && monotonicSeconds() - requestedAt < kSameRequestSeconds) {
    errno = saved;
    return;
  }
  if (requested) {
    // One more later: what the signal did before (a front-end's handler
    // that gives the terminal back), or its default.
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN &&
        (previous.sa_flags & SA_SIGINFO) == 0) {
      previous.sa_handler(sig);
    }
    reraiseWithDefault(sig);
  }
  requested = 1;
  requestedAt = sig_atomic_t(monotonicSeconds());
  if (wakeWrite >= 0) {
    char c = 0;
    ssize_t unused = write(wakeWrite, &c, 1);
    (void)unused;
  }
  errno = saved;
}

}  // namespace

void answerTerminationAsClose(Pc& pc) {
  sigaction(SIGTERM, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return;
  int fds[2];
  if (wakeRead < 0 && pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead = fds[0];
    wakeWrite = fds[1];
  }
  struct sigaction sa {};
  sa.sa_handler = onTerminate;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a wait of the front-end ends and the idle returns.
  sigaction(SIGTERM, &sa, nullptr);
  if (wakeRead >= 0) pc.host().watchDescriptor(wakeRead);
}

void takeTermination(Pc& pc) {
  if (!requested) return;
  char buffer[16];
  while (wakeRead >= 0 && read(wakeRead, buffer, sizeof buffer) > 0) {
  }
  const auto now = std::chrono::steady_clock::now();
  if (!answered) {
    answered = true;
    answeredAt = now;
    pc.requestClose();
    pc.requestClose();
  } else if (now - answeredAt > kGrace) {
    pc.exitProcess(1);
  }
}

}  // namespace platform
