/*
 * Ties each front-end name to a test of the boot settings and a function that opens it, with a
 * null opener where the build lacks that front-end. chooseHost takes the first row whose opener
 * exists and whose test passes, while bootMachine looks rows up by name and follows their fallback
 * names.
 */
#include "platform/host/select/front_ends.h"

#include <cstdlib>

#ifdef MORVEL_HAVE_SDL
#include "platform/host/select/sdl_module.h"
#define MORVEL_OPEN_SDL openSdlHost
#define MORVEL_OPEN_CONSOLE openConsole
#else
#define MORVEL_OPEN_SDL nullptr
#define MORVEL_OPEN_CONSOLE nullptr
#endif
#ifdef MORVEL_HAVE_TERMINAL
#include "platform/host/terminal/terminal_host.h"
#define MORVEL_OPEN_TERMINAL makeTerminalHost
#else
#define MORVEL_OPEN_TERMINAL nullptr
#endif

namespace platform {
namespace {

#ifdef MORVEL_HAVE_SDL
// The console is the window full-screen through SDL's KMS/DRM driver.
std::unique_ptr<Host> openConsole(Pc& pc, std::string& error) {
  // A driver the user has set is kept. Otherwise the variable must be set before SDL starts its
  // video, and is removed again on failure so that it does not outlive the attempt.
  bool chosen = std::getenv("SDL_VIDEODRIVER") == nullptr;
  if (chosen) setenv("SDL_VIDEODRIVER", "kmsdrm", 1);
  std::unique_ptr<Host> host = openSdlHost(pc, error);
  if (!host && chosen) unsetenv("SDL_VIDEODRIVER");
  return host;
}
#endif

bool display(const BootSettings& s) {
  return s.displayAvailable;
}
bool console(const BootSettings& s) {
  return s.virtualConsole && s.drmAccess;
}
bool terminal(const BootSettings& s) {
  return s.terminal;
}

// Row order is the order of preference, and a fallback must match another row's name.
const FrontEndEntry kFrontEnds[] = {
    {"sdl", "the window front-end", FrontEnd::Window, display, MORVEL_OPEN_SDL},
    {"console", "the console", FrontEnd::Window, console, MORVEL_OPEN_CONSOLE, true, "terminal"},
    {"terminal", "the terminal front-end", FrontEnd::Terminal, terminal, MORVEL_OPEN_TERMINAL},
};

}  // namespace

std::span<const FrontEndEntry> frontEnds() {
  return kFrontEnds;
}

const FrontEndEntry* findFrontEnd(const std::string& name) {
  for (const FrontEndEntry& e : kFrontEnds) {
    if (name == e.name) return &e;
  }
  return nullptr;
}

}  // namespace platform
