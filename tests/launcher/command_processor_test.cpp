// COMMAND.COM's shell: the menu's hint says "Type EXIT to return", so EXIT
// must end the shell as exit does, in each shell a user may have.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

int runShell(const std::string& shell, const std::string& input) {
  const std::string command = "printf '" + input + "\\n' | env HOME=/nonexistent SHELL=" + shell +
                              " timeout 20 " + MORVEL_DIST_DIR + "/COMMAND.COM >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandProcessor, ExitInEitherCaseReturnsFromTheShell) {
  int shells = 0;
  for (const char* shell : {"/bin/bash", "/usr/bin/zsh", "/bin/zsh", "/bin/dash", "/bin/sh"}) {
    if (access(shell, X_OK) != 0) continue;
    ++shells;
    EXPECT_EQ(runShell(shell, "EXIT 3"), 3) << shell;
    EXPECT_EQ(runShell(shell, "exit 4"), 4) << shell;
    // EXIT is found: without it the shell reads on and ends with 127.
    EXPECT_EQ(runShell(shell, "true; EXIT"), 0) << shell;
  }
  EXPECT_GE(shells, 2);
}

}  // namespace
