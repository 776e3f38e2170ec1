/*
 * Runs a program in its own process group with given input, environment and folder, and collects
 * its output, errors and exit status. Pipes, arguments and environment are prepared first, then
 * the child is forked, its two output pipes are drained with poll, and it is reaped. One deadline
 * covers both the draining and the wait, and passing it kills the whole group.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace support {
namespace {

using Clock = std::chrono::steady_clock;

// An entry of -1 marks a pipe that was never made, so this can clean up after any of the three
// pipe2 calls fails.
void closeBoth(int fds[2]) {
  for (int i = 0; i < 2; ++i) {
    if (fds[i] >= 0) close(fds[i]);
  }
}

}  // namespace

ProcessResult runProcess(const ProcessRequest& request) {
  ProcessResult result;
  if (request.argv.empty()) return result;
  int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1}, inPipe[2] = {-1, -1};
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0 ||
      pipe2(inPipe, O_CLOEXEC) != 0) {
    closeBoth(outPipe);
    closeBoth(errPipe);
    closeBoth(inPipe);
    return result;
  }
  // Everything the child needs is made before the fork.
  std::vector<char*> argv;
  for (const std::string& a : request.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // The "=" makes the whole name match: setting HOME drops "HOME=/root" but keeps "HOMEDIR=/x".
    for (const auto& [name, value] : request.env)
      replaced = replaced || entry.starts_with(name + "=");
    if (!replaced) envText.push_back(entry);
  }
  // A later setting of a name wins, as in a shell's assignments.
  for (size_t i = 0; i < request.env.size(); ++i) {
    bool later = false;
    for (size_t j = i + 1; j < request.env.size(); ++j)
      later = later || request.env[j].first == request.env[i].first;
    if (!later) envText.push_back(request.env[i].first + "=" + request.env[i].second);
  }
  std::vector<char*> envp;
  // Pointers are taken only once envText is complete, since a later push_back could move the
  // strings.
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    setpgid(0, 0);
    // The copies made by dup2 lack the close-on-exec flag, so only descriptors 0 to 2 of these
    // pipes survive the exec.
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    if (!request.workDir.empty() && chdir(request.workDir.c_str()) != 0) _exit(127);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  if (pid < 0) {
    close(inPipe[1]);
    close(outPipe[0]);
    close(errPipe[0]);
    return result;
  }
  // Parent and child both set the group, so it exists before any kill(-pid), whichever of them
  // runs first.
  setpgid(pid, pid);
  if (!request.input.empty()) {
    // Small inputs only: the pipe holds 64 KiB.
    [[maybe_unused]] ssize_t n = write(inPipe[1], request.input.data(), request.input.size());
  }
  // Closing the write end gives the child end of file after the input, or at once when there is
  // none.
  close(inPipe[1]);

  const auto deadline = Clock::now() + request.timeout;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      result.timedOut = true;
      kill(-pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, int(left)) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, size_t(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll skips negative descriptors, so a finished stream stays in the array without waking
        // the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  // A child may close its output and still run: the limit holds for the wait too.
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (Clock::now() >= deadline) {
      result.timedOut = true;
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(10000);
  }
  // What the child left behind in its group goes with it.
  kill(-pid, SIGKILL);
  // -1 stands for a timeout, a death by signal or a child that was never started properly reaped
  // as exited; an exit code of 127 can also mean that chdir or exec failed.
  result.status = !result.timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace support
