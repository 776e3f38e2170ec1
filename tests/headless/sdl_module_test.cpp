// SDL and the sixty libraries it brings are loaded only by the window and the
// speaker, from the module in the program directory; a headless or terminal
// start goes without them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "support/process.h"
#include "support/temp_dir.h"

namespace {

const std::string kDist = MORVEL_DIST_DIR;

// The menu program shown and left at once, with the loader's report of libraries.
support::ProcessResult runMenu(const std::string& host, const support::TempDir& dir) {
  // A script of its own for each run: the same one again would play its next section.
  std::string script = (dir / (host + ".txt")).string();
  std::ofstream(script) << "key alt+x\nkey enter\n";
  support::ProcessRequest r;
  r.argv = {kDist + "/MV0192.EXE", "0"};
  r.env = {{"MORVEL_HOST", host},
           {"MORVEL_SCRIPT", script},
           {"MORVEL_PC_IMAGE", (dir / "pc.img").string()},
           {"SDL_VIDEODRIVER", "dummy"},
           {"SDL_AUDIODRIVER", "dummy"},
           {"LD_DEBUG", "libs"}};
  return support::runProcess(r);
}

bool loadsSdl(const std::string& loaderReport) {
  return loaderReport.find("libSDL2") != std::string::npos;
}

TEST(SdlModule, OnlyTheWindowLoadsSdl) {
  support::TempDir dir;
  support::ProcessResult headless = runMenu("headless", dir);
  EXPECT_EQ(headless.status, 0) << headless.err.substr(0, 2000);
  EXPECT_FALSE(loadsSdl(headless.err));

#ifdef MORVEL_HAVE_SDL
  support::ProcessResult window = runMenu("sdl", dir);
  ASSERT_EQ(window.status, 0) << window.err.substr(
      window.err.size() > 4000 ? window.err.size() - 4000 : 0);
  EXPECT_TRUE(loadsSdl(window.err));
#endif

  support::ProcessRequest version;
  version.argv = {kDist + "/morvel", "--version"};
  version.env = {{"LD_DEBUG", "libs"}};
  support::ProcessResult launcher = support::runProcess(version);
  EXPECT_EQ(launcher.status, 0);
  EXPECT_FALSE(loadsSdl(launcher.err));
}

std::set<std::string> symbols(const std::string& args) {
  std::set<std::string> out;
  FILE* p = popen(("nm -D " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char line[4096];
  while (fgets(line, sizeof line, p)) {
    std::istringstream words(line);
    std::string word, last;
    while (words >> word) last = word;
    if (!last.empty() && last.find('@') == std::string::npos) out.insert(last);
  }
  pclose(p);
  return out;
}

// The module takes the PC's code from the executable that loads it: each of
// them must export all of it, or the window (or the console's) fails to open.
TEST(SdlModule, EachExecutableExportsWhatTheModuleTakes) {
#ifndef MORVEL_HAVE_SDL
  GTEST_SKIP() << "built without the window";
#endif
  std::set<std::string> wanted = symbols("--undefined-only " + kDist + "/modules/morvel-sdl.so");
  if (wanted.empty()) GTEST_SKIP() << "nm is not installed";
  for (const char* exe : {"MV0192.EXE", "morvel"}) {
    std::set<std::string> exported = symbols("--defined-only " + kDist + "/" + exe);
    for (const std::string& s : wanted) {
      if (s.rfind("_ZN8platform", 0) != 0 && s.rfind("_ZNK8platform", 0) != 0 &&
          s.rfind("_ZTIN8platform", 0) != 0) {
        continue;
      }
      EXPECT_TRUE(exported.count(s)) << exe << " does not export " << s;
    }
  }
}

}  // namespace
