// The window forced where no display can show it: one line saying why and
// status 1, never a window nobody sees waiting for keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "launcher/program_dir.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

TEST(NoDisplay, TheForcedWindowSaysWhyInOneLineAndEndsWithStatusOne) {
  support::TempDir run("morvel-no-display");
  // The menu itself, which would wait for keys in a window nobody sees.
  for (const char* name : launcher::kProgramFiles) {
    std::filesystem::copy_file(std::string(MORVEL_DIST_DIR) + "/" + name, run / name);
  }
  std::filesystem::copy(std::string(MORVEL_DIST_DIR) + "/modules", run / "modules");
  struct Case {
    const char* display;
    const char* wayland;
    const char* reason;
  };
  // Display :987 is nobody's; an empty variable is an unset one.
  const Case cases[] = {
      {"", "", "no display (DISPLAY and WAYLAND_DISPLAY are unset)"},
      {":987", "", "no display answers at DISPLAY=:987"},
      {"", "morvel-nobody-0", "no display answers at WAYLAND_DISPLAY=morvel-nobody-0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("DISPLAY=") + c.display + " WAYLAND_DISPLAY=" + c.wayland);
    support::ProcessRequest request;
    request.argv = {(run / "MV0192.EXE").string(), "0"};
    request.workDir = run.str();
    request.env = {{"MORVEL_HOST", "sdl"},         {"DISPLAY", c.display},
                   {"WAYLAND_DISPLAY", c.wayland}, {"SDL_VIDEODRIVER", ""},
                   {"XDG_RUNTIME_DIR", run.str()}, {"SDL_AUDIODRIVER", "dummy"},
                   {"MORVEL_SCRIPT", ""},          {"MORVEL_PC_IMAGE", ""}};
    // Under the sanitizers: the session bus library that SDL's probe opens
    // keeps its allocations to the end, which is not this program's leak.
    request.env.emplace_back("LSAN_OPTIONS", "detect_leaks=0");
    request.timeout = std::chrono::seconds(10);
    support::ProcessResult result = support::runProcess(request);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(std::string("MORVEL_HOST=sdl: cannot open a window: ") + c.reason),
              std::string::npos)
        << result.err;
  }
}

}  // namespace
