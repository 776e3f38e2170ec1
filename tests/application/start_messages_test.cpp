// The menu program started as a process: the refusal messages, byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/resource_layout.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
  // Stays -1 until a run fills it in, so it cannot pass for the expected 0 or 3.
  int status = -1;
  std::string out;
};

// Runs the program with the headless front-end and a script that ends at
// once; `adapter`, when given, is the PC's.
ProgramRun runProgram(const std::string& exe, const std::string& argument,
                      const std::string& adapter = "") {
  // Static, so all runs share one directory, which lasts until the test process ends.
  static support::TempDir scripts("morvel-start-script");
  const std::string script = (scripts / "empty").string();
  std::ofstream(script).close();
  support::ProcessRequest request;
  request.argv = {exe};
  // An empty argument is left out altogether, so the program sees no argument rather than an empty
  // one.
  if (!argument.empty()) request.argv.push_back(argument);
  request.env = {{"MORVEL_HOST", "headless"}, {"MORVEL_SCRIPT", script}};
  if (!adapter.empty()) request.env.emplace_back("MORVEL_PC", "adapter=" + adapter);
  const support::ProcessResult result = support::runProcess(request);
  return ProgramRun{result.status, result.out};
}

const std::string kDist = MORVEL_DIST_DIR;
// The leading line feed comes before the carriage return, the reverse of the line's end; the
// comparison is exact, so the order counts.
const std::string kNoArgument = "\n\rMorvel overlay file. Please read documentation.\r\n";
const std::string kNoOverlay = "Overlay file not found. Please read documentation.\r\n";
const std::string kNoVga = "No VGA Card detected. Please read documentation.\r\n";

// Each test runs a copy of the program in a directory of its own. The overlay is missing there
// until a test puts one in.
class StartMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp.path();
    fs::copy_file(kDist + "/MV0192.EXE", dir / "MV0192.EXE");
    // The copy must be executable whatever permissions the source file carries.
    fs::permissions(dir / "MV0192.EXE", fs::perms::owner_all);
  }
  // Only the length is real: the file is created empty and then stretched with zero bytes.
  void withOverlayOfSize(uintmax_t size) {
    std::ofstream(dir / "MV0192.OVL", std::ios::binary).close();
    fs::resize_file(dir / "MV0192.OVL", size);
  }
  std::string exe() const { return (dir / "MV0192.EXE").string(); }
  support::TempDir temp{"morvel-start"};
  fs::path dir;
};

// There is no overlay here, so the message tells how far the program got: "0" passes the argument
// check and fails at the next one. A refusal still exits with status 0.
TEST_F(StartMessages, ArgumentIsCheckedFirst) {
  struct Case {
    const char* args;
    const std::string& message;
  } cases[] = {
      {"", kNoArgument},
      {"12a", kNoArgument},
      {"abc", kNoArgument},
      {"0", kNoOverlay},
  };
  for (const auto& c : cases) {
    ProgramRun r = runProgram(exe(), c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    EXPECT_EQ(r.out, c.message) << c.args;
  }
}

TEST_F(StartMessages, OverlayMustHaveExactlyItsSize) {
  // One byte short and one byte long, so neither a minimum nor a maximum alone would pass.
  for (uintmax_t size : {resourceFileSize - 1u, resourceFileSize + 1u}) {
    withOverlayOfSize(size);
    ProgramRun r = runProgram(exe(), "0");
    EXPECT_EQ(r.out, kNoOverlay) << size;
  }
}

TEST_F(StartMessages, AdapterIsCheckedLastAndBit14SkipsIt) {
  // The real overlay is needed, or the run would end before it reaches the adapter.
  fs::copy_file(kDist + "/MV0192.OVL", dir / "MV0192.OVL");
  ProgramRun ega = runProgram(exe(), "0", "ega");
  EXPECT_EQ(ega.status, 0);
  EXPECT_EQ(ega.out, kNoVga);
  // With bit 14 the program enters graphics and waits for input; the empty
  // script then ends it with status 3 and nothing on standard output.
  ProgramRun assumed = runProgram(exe(), "16384", "ega");
  // 16384 is 4000h, which is bit 14 alone.
  EXPECT_EQ(assumed.status, 3);
  EXPECT_EQ(assumed.out, "");
}

}  // namespace
