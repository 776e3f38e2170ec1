#pragma once
// Starting a host program the launcher's way: no shell, the folder changed
// first, default signal dispositions in the child, and a failed start told
// apart from a program that ran and failed.
#include <cstdint>
#include <string>
#include <vector>

namespace launcher {

struct ChildResult {
  bool started = false;
  int startErrno = 0;  // why it did not start (chdir or exec)
  bool signaled = false;
  int signal = 0;
  int status = 0;
  bool detached = false;  // its console closed and it did not end: it goes on alone
};

struct ChildJob {
  std::vector<std::string> argv;         // argv[0] is the host path that is executed
  std::string cwd;                       // empty: the launcher's own
  std::vector<std::string> environment;  // "NAME=value"; empty: the launcher's own
};

// The argument and environment vectors execve takes for a job, pointing
// into the job and into `env`; made before fork, so the child only reads them.
struct ExecVectors {
  explicit ExecVectors(const ChildJob& job);
  ExecVectors(const ExecVectors&) = delete;
  ExecVectors& operator=(const ExecVectors&) = delete;
  std::vector<std::string> env;
  std::vector<char*> argv, envp;
};

// In a forked child, between fork and exec, where only async-signal-safe
// calls may be made: every signal back to its default and none blocked;
// the folder changed (cwd empty: kept) and the program executed; a failure
// written into the start-error pipe before the child ends.
void defaultSignalsInChild();
[[noreturn]] void execInChild(const char* cwd, char* const* argv, char* const* envp, int errorPipe);
[[noreturn]] void failInChild(int err, int errorPipe);

// After fork: the errno a child that could not exec wrote into the pipe, or
// false when the pipe closed empty because exec went through.
bool readStartError(int pipeFd, int& err);

// A waitpid status as the result of a child that ran.
void recordEnd(int status, ChildResult& result);

// Runs the child to its end. The launcher ignores SIGINT and SIGQUIT
// meanwhile, so the terminal's interrupt key goes to the child alone.
ChildResult runChild(const ChildJob& job);

// The launcher's environment with some variables set or replaced.
std::vector<std::string> environmentWith(const std::vector<std::string>& settings);

// The DOS error number of a failed start (11 for a file of no known format,
// 8 when the system could not make the process).
uint16_t startError(int err);

}  // namespace launcher
