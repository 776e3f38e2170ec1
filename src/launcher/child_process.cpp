/*
 * Runs a program with fork and execve, waits for it to end, and reports either how it ended or the
 * errno that kept it from starting. The child sends that errno through a pipe that closes on exec,
 * so end of file without data counts as a successful start. The argument and environment arrays
 * are built before the fork, leaving the child only system calls to make.
 */
#include "launcher/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "launcher/session_image.h"
#include "platform/dos/dos_errors.h"

extern char** environ;

namespace launcher {
namespace {

[[noreturn]] void execChild(const ChildJob& job, char* const* argv, char* const* envp,
                            int errorPipe) {
  defaultSignalsInChild();
  execInChild(job.cwd.c_str(), argv, envp, errorPipe);
}

}  // namespace

// Ignored signals and the signal mask survive exec. Without this reset the program would start
// with SIGINT and SIGQUIT ignored, as runChild sets them before the fork.
void defaultSignalsInChild() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void execInChild(const char* cwd, char* const* argv, char* const* envp, int errorPipe) {
  if (cwd[0] != 0 && chdir(cwd) != 0) failInChild(errno, errorPipe);
  execve(argv[0], argv, envp);
  // Reached only when execve failed, since on success it does not return.
  failInChild(errno, errorPipe);
}

void failInChild(int err, int errorPipe) {
  ssize_t unused = write(errorPipe, &err, sizeof err);
  (void)unused;
  // Unlike exit, this runs no exit handlers and flushes no stdio buffers, both of which the child
  // inherited from the parent.
  _exit(127);
}

std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    // The session's recording is the menu's business: a program run from
    // it (a shell that starts morvel again) neither sees nor adds to it.
    bool replaced = name == "MORVEL_RECORD" || name == "MORVEL_RECORD_SESSION";
    // With the setting "A=2", an inherited "A=1" is left out and "A=2" is appended below, so the
    // name does not occur twice.
    for (const std::string& s : settings) replaced = replaced || s.substr(0, s.find('=')) == name;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), settings.begin(), settings.end());
  return env;
}

ExecVectors::ExecVectors(const ChildJob& job)
    : env(job.environment.empty() ? environmentWith({}) : job.environment) {
  // The pointers refer to the strings inside job, which must therefore outlive this object; those
  // in envp refer to its own env.
  for (const std::string& a : job.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
}

bool readStartError(int pipeFd, int& err) {
  ssize_t n;
  while ((n = read(pipeFd, &err, sizeof err)) < 0 && errno == EINTR) {
  }
  return n == ssize_t(sizeof err);
}

void recordEnd(int status, ChildResult& result) {
  result.started = true;
  result.signaled = WIFSIGNALED(status);
  result.signal = result.signaled ? WTERMSIG(status) : 0;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
}

ChildResult runChild(const ChildJob& job) {
  ChildResult result;
  if (job.argv.empty()) {
    result.startErrno = ENOENT;
    return result;
  }
  const ExecVectors vectors(job);

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    result.startErrno = errno;
    return result;
  }
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Ctrl+C at the terminal reaches parent and child alike; the parent ignores it until the child
  // has ended, then restores its former actions.
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  pid_t pid = fork();
  if (pid == 0) execChild(job, vectors.argv.data(), vectors.envp.data(), pipeFds[1]);
  // While the parent held this write end open, readStartError would wait forever for the end of
  // file after a successful exec.
  close(pipeFds[1]);
  setRunningChild(pid > 0 ? pid : 0);
  if (pid < 0) {
    result.startErrno = errno;
  } else {
    int err = 0;
    const bool failed = readStartError(pipeFds[0], err);
    int status = 0;
    // The wait is needed after a failed exec too, or the ended child would remain as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (failed) {
      result.startErrno = err;
    } else {
      recordEnd(status, result);
    }
  }
  close(pipeFds[0]);
  setRunningChild(0);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return result;
}

uint16_t startError(int err) {
  // fork's EAGAIN: the system has no room for another process.
  if (err == EAGAIN) return platform::dosError::kInsufficientMemory;
  return platform::dosErrorFromErrno(err);
}

}  // namespace launcher
