#pragma once
// Runs a program as a child process, without a shell: its arguments as
// given, extra environment variables on top of the test's own, standard
// output and error captured, and a time limit after which the child and its
// process group are killed, so that a program that hangs fails its test
// instead of blocking the suite.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace support {

struct ProcessResult {
  int status = -1;        // the exit status; -1 after a signal or a failed start
  bool timedOut = false;  // killed at the time limit
  std::string out;        // standard output
  std::string err;        // standard error
};

struct ProcessRequest {
  std::vector<std::string> argv;
  std::vector<std::pair<std::string, std::string>> env;  // set in the child; the last wins
  std::string workDir;                                   // empty: the test's own
  std::string input;                                     // standard input
  std::chrono::seconds timeout{60};
};

ProcessResult runProcess(const ProcessRequest& request);

}  // namespace support
