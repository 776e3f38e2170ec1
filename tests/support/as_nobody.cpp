/*
 * Forks a child that drops root's identity, runs the body and sends its string back through a
 * pipe, while the parent reads to end of file and then judges the run by the child's exit status.
 */
#include "support/as_nobody.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace support {

AsNobodyResult asNobody(const std::function<std::string()>& body) {
  AsNobodyResult r;
  int results[2];
  if (pipe(results) != 0) {
    r.error = "no pipe";
    return r;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    r.error = "no fork";
    return r;
  }
  if (child == 0) {
    close(results[0]);
    constexpr uid_t kNobody = 65534;
    // The user id changes last, because giving it up first would also give up the right to change
    // the groups.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
         setresuid(kNobody, kNobody, kNobody) != 0)) {
      _exit(2);
    }
    const std::string said = body();
    _exit(write(results[1], said.data(), said.size()) == ssize_t(said.size()) ? 0 : 3);
  }
  // While the parent held this end open, the read loop below would never see end of file.
  close(results[1]);
  char buffer[512];
  for (ssize_t n; (n = read(results[0], buffer, sizeof buffer)) > 0;)
    r.said.append(buffer, size_t(n));
  close(results[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    r.error = "the child could not become nobody or report: " + std::to_string(status);
    return r;
  }
  r.ran = true;
  return r;
}

}  // namespace support
