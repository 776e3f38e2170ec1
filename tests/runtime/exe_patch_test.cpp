// The settings write-back into the executable: never into a file the user
// may not write, and never leaving the 10 MB copy behind when the process
// is stopped in the middle.
#include "runtime/exe_patch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/leftovers.h"
#include "runtime_fixture.h"

namespace runtimetest {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  return names;
}

TEST_F(RuntimeTest, ExecutableTheUserMayNotWriteIsLeftAlone) {
  const uint8_t bytes[4] = {1, 1, 1, 1};
  for (mode_t mode : {0555, 0444, 0500}) {
    SCOPED_TRACE(mode);
    makeFile("MV0192.EXE", std::string(100, 'e'));
    std::string host = root + "/MV0192.EXE";
    chmod(host.c_str(), mode);
    struct stat before {};
    stat(host.c_str(), &before);
    EXPECT_EQ(runtime::patchExecutable("D:\\MV0192.EXE", 40, bytes, 4), 5);
    struct stat after {};
    stat(host.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
    EXPECT_EQ(readHost("MV0192.EXE"), std::string(100, 'e'));
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"MV0192.EXE"});
    fs::remove(host);
  }
}

// Only copies of the executable's name with mkstemp's six letters, and only
// those from before this process started, are taken for leftovers.
TEST_F(RuntimeTest, LeftoverCopiesOlderThanTheProcessAreRemoved) {
  makeFile("MV0192.EXE", "exe");
  const struct {
    const char* name;
    bool old;
    bool removed;
  } cases[] = {
      {"MV0192.EXE.a1B2c3", true, true},  {"MV0192.EXE.Zz9Yy8", false, false},
      {"MV0192.EXE.abc12", true, false},  {"MV0192.EXE.abc1234", true, false},
      {"MV0192.EXE.ab-123", true, false}, {"MORVEL.DAT.a1B2c3", true, false},
  };
  for (const auto& c : cases) {
    makeFile(c.name, "copy");
    if (c.old) {
      utimbuf t{1000000, 1000000};
      utime((root + "/" + c.name).c_str(), &t);
    }
  }
  {
    // While a writer holds the folder's write lock, nothing goes: a copy may
    // be on its way to its name.
    const runtime::HostFolderLock writer(root, 0);
    ASSERT_TRUE(writer.held());
    runtime::removeLeftoverCopies("D:\\MV0192.EXE");
    for (const auto& c : cases) EXPECT_TRUE(fs::exists(root + "/" + c.name)) << c.name;
  }
  runtime::removeLeftoverCopies("D:\\MV0192.EXE");
  for (const auto& c : cases) EXPECT_EQ(!fs::exists(root + "/" + c.name), c.removed) << c.name;
  EXPECT_TRUE(fs::exists(root + "/MV0192.EXE"));
}

// A child patches a 10 MB executable over and over, so that nearly every
// moment is inside a write; it is stopped at a different moment each round.
// The executable is always whole, with the old bytes or the new; SIGTERM and
// SIGINT take the copy with them, and after SIGKILL the next start does.
TEST_F(RuntimeTest, WriteBackStoppedAtAnyMomentLeavesAWholeExecutableAndNoCopy) {
  constexpr size_t kSize = 10 << 20;
  constexpr uint32_t kAt = 5 << 20;
  const std::string host = root + "/MV0192.EXE";
  makeFile("MV0192.EXE", std::string(kSize, 'e'));
  chmod(host.c_str(), 0755);
  const int signals[] = {SIGTERM, SIGKILL, SIGINT};
  int copiesLeft = 0;
  for (int round = 0; round < 15; ++round) {
    const int sig = signals[round % 3];
    SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(sig));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (uint8_t value = 1;; value = uint8_t(3 - value)) {
        const uint8_t bytes[4] = {value, value, value, value};
        if (runtime::patchExecutable("D:\\MV0192.EXE", kAt, bytes, 4) != 0) _exit(1);
      }
    }
    usleep(useconds_t(8000 + 3000 * round));
    kill(child, sig);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed on its own";
    EXPECT_EQ(WTERMSIG(status), sig);

    std::string content = readHost("MV0192.EXE");
    ASSERT_EQ(content.size(), kSize);
    const std::string patched = content.substr(kAt, 4);
    EXPECT_TRUE(patched == "eeee" || patched == std::string(4, '\1') ||
                patched == std::string(4, '\2'));
    content.replace(kAt, 4, "eeee");
    EXPECT_TRUE(content == std::string(kSize, 'e')) << "the rest as it was";

    if (sig == SIGKILL) {
      copiesLeft += int(namesIn(root).size() - 1);
      // The next start: a process begun after the copy was made. The
      // kernel keeps start times to 10 ms.
      usleep(30000);
      pid_t next = fork();
      ASSERT_GE(next, 0);
      if (next == 0) {
        runtime::removeLeftoverCopies("D:\\MV0192.EXE");
        _exit(0);
      }
      waitpid(next, &status, 0);
    }
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"MV0192.EXE"});
  }
  std::printf("copies left by SIGKILL and removed by the next start: %d\n", copiesLeft);
}

}  // namespace
}  // namespace runtimetest
