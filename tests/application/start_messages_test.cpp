// The menu program started as a process: the refusal messages, byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
  int status = -1;
  std::string out;
};

// Runs a command with the headless front-end and a script that ends at once.
ProgramRun runProgram(const std::string& command) {
  ProgramRun run;
  std::string script = (fs::temp_directory_path() / "morvel-empty-script").string();
  std::ofstream(script).close();
  std::string full = "MORVEL_HOST=headless MORVEL_SCRIPT=" + script + " " + command + " 2>/dev/null";
  FILE* p = popen(full.c_str(), "r");
  if (p == nullptr) return run;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
  int st = pclose(p);
  run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return run;
}

const std::string kDist = MORVEL_DIST_DIR;
const std::string kNoArgument = "\n\rMorvel overlay file. Please read documentation.\r\n";
const std::string kNoOverlay = "Overlay file not found. Please read documentation.\r\n";
const std::string kNoVga = "No VGA Card detected. Please read documentation.\r\n";

class StartMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("morvel-start-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(kDist + "/MV0192.EXE", dir / "MV0192.EXE");
    fs::permissions(dir / "MV0192.EXE", fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir); }
  void withOverlayOfSize(uintmax_t size) {
    std::ofstream(dir / "MV0192.OVL", std::ios::binary).close();
    fs::resize_file(dir / "MV0192.OVL", size);
  }
  std::string exe() const { return (dir / "MV0192.EXE").string(); }
  fs::path dir;
};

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
    ProgramRun r = runProgram(exe() + " " + c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    EXPECT_EQ(r.out, c.message) << c.args;
  }
}

TEST_F(StartMessages, OverlayMustHaveExactlyItsSize) {
  for (uintmax_t size : {120095u, 120097u}) {
    withOverlayOfSize(size);
    ProgramRun r = runProgram(exe() + " 0");
    EXPECT_EQ(r.out, kNoOverlay) << size;
  }
}

TEST_F(StartMessages, AdapterIsCheckedLastAndBit14SkipsIt) {
  fs::copy_file(kDist + "/MV0192.OVL", dir / "MV0192.OVL");
  ProgramRun ega = runProgram("MORVEL_PC=adapter=ega " + exe() + " 0");
  EXPECT_EQ(ega.status, 0);
  EXPECT_EQ(ega.out, kNoVga);
  // With bit 14 the program enters graphics and waits for input; the empty
  // script then ends it with status 3 and nothing on standard output.
  ProgramRun assumed = runProgram("MORVEL_PC=adapter=ega " + exe() + " 16384");
  EXPECT_EQ(assumed.status, 3);
  EXPECT_EQ(assumed.out, "");
}

}  // namespace
