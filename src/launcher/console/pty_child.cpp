/*
 * Starts a program on a pseudo-terminal of its own and collects how it ended. startOnPty sets up
 * the master, forks, and reads from a pipe the errno of a step that failed in the child, so its
 * caller learns at once whether the start worked. childEnded then takes the pid until it returns
 * true.
 */
#include "launcher/console/pty_child.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace launcher::console {
namespace {

// Between fork and exec only async-signal-safe calls.
[[noreturn]] void execOnPty(const char* slave, const char* cwd, char* const* argv,
                            char* const* envp, int errorPipe) {
  defaultSignalsInChild();
  int fd = -1;
  // Only a session leader without a controlling terminal can take one with TIOCSCTTY, so setsid
  // comes first.
  if (setsid() < 0 || (fd = open(slave, O_RDWR)) < 0 || ioctl(fd, TIOCSCTTY, 0) < 0 ||
      dup2(fd, 0) < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) {
    failInChild(errno, errorPipe);
  }
  // When open itself returned 0, 1 or 2, closing it would take away a standard stream.
  if (fd > 2) close(fd);
  execInChild(cwd, argv, envp, errorPipe);
}

bool openPty(int rows, int columns, int& master, std::string& slave) {
  master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return false;
  char name[128];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    // close may change errno, which startOnPty reads as the reason.
    int err = errno;
    close(master);
    errno = err;
    return false;
  }
  slave = name;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master, TIOCSWINSZ, &size);
  // Line editing that erases whole UTF-8 characters.
  termios t{};
  if (tcgetattr(master, &t) == 0) {
    t.c_iflag |= IUTF8;
    tcsetattr(master, TCSANOW, &t);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  return true;
}

}  // namespace

PtyChild startOnPty(const ChildJob& job, int rows, int columns) {
  PtyChild child;
  if (job.argv.empty()) {
    child.startErrno = ENOENT;
    return child;
  }
  // Built before the fork, because the child may not allocate memory.
  const ExecVectors vectors(job);

  int master;
  std::string slave;
  if (!openPty(rows, columns, master, slave)) {
    child.startErrno = errno;
    return child;
  }
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    child.startErrno = errno;
    close(master);
    return child;
  }
  pid_t pid = fork();
  if (pid == 0)
    execOnPty(slave.c_str(), job.cwd.c_str(), vectors.argv.data(), vectors.envp.data(), pipeFds[1]);
  // While the parent holds a write end too, the pipe cannot reach end of file.
  close(pipeFds[1]);
  if (pid < 0) {
    child.startErrno = errno;
    close(pipeFds[0]);
    close(master);
    return child;
  }
  int err = 0;
  const bool failed = readStartError(pipeFds[0], err);
  close(pipeFds[0]);
  if (failed) {
    // Reaps the child that failed to start, since the caller gets no pid to wait for.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(master);
    child.startErrno = err;
    return child;
  }
  child.pid = pid;
  child.master = master;
  return child;
}

bool childEnded(pid_t pid, ChildResult& result, bool wait) {
  int status = 0;
  pid_t r;
  while ((r = waitpid(pid, &status, wait ? 0 : WNOHANG)) < 0 && errno == EINTR) {
  }
  // With WNOHANG, 0 means still running and gives false; -1 gives true and leaves result
  // untouched.
  if (r != pid) return r < 0;  // an error: nothing left to wait for
  recordEnd(status, result);
  return true;
}

}  // namespace launcher::console
