#include "platform/host/select/boot.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/host/headless/headless_host.h"

#ifdef MORVEL_HAVE_SDL
#include "platform/host/sdl/sdl_host.h"
#define MORVEL_WINDOW 1
#endif

namespace platform {
namespace {

std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The script's identity across starts: its absolute path, so that a start
// from another working directory still finds its place.
std::string canonicalPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) return resolved;
  return path;
}

}  // namespace

BootSettings bootSettingsFromEnvironment() {
  BootSettings s;
  s.host = environment("MORVEL_HOST");
  s.script = environment("MORVEL_SCRIPT");
  s.imagePath = environment("MORVEL_PC_IMAGE");
  s.pcOptions = environment("MORVEL_PC");
  s.displayAvailable = !environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty();
  return s;
}

bool bootMachine(Machine& m, std::string& error) {
  return bootMachine(m, bootSettingsFromEnvironment(), error);
}

bool chooseRunSection(ImageHeader& header, const std::string& scriptPath, ScriptRunner& script,
                      std::string& error) {
  if (scriptPath.empty()) {
    // A start without a script: the next start with one begins afresh.
    std::memset(header.scriptPath, 0, sizeof header.scriptPath);
    header.scriptRuns = 0;
    return true;
  }
  std::string path = canonicalPath(scriptPath);
  if (path.size() >= sizeof header.scriptPath) {
    error = "the input script's path " + path + " is too long to keep in the PC image (" +
            std::to_string(sizeof header.scriptPath - 1) + " bytes at most)";
    return false;
  }
  // The header may come from a damaged image: read the old path bounded.
  std::string last(header.scriptPath, strnlen(header.scriptPath, sizeof header.scriptPath));
  if (last != path) {
    std::memset(header.scriptPath, 0, sizeof header.scriptPath);
    std::memcpy(header.scriptPath, path.c_str(), path.size());
    header.scriptRuns = 0;
  }
  script.selectSection(header.scriptRuns);
  if (header.scriptRuns != UINT32_MAX) ++header.scriptRuns;
  return true;
}

bool bootMachine(Machine& m, const BootSettings& settings, std::string& error) {
  m.failureStatus = 1;
  PcConfig config;
  if (!parsePcConfig(settings.pcOptions, config, error)) return false;

  bool useWindow = false;
  if (settings.host == "sdl") {
    useWindow = true;
  } else if (settings.host == "headless") {
    useWindow = false;
  } else if (settings.host.empty()) {
#ifdef MORVEL_WINDOW
    useWindow = settings.displayAvailable;
#endif
  } else {
    error = "MORVEL_HOST must be sdl or headless, not \"" + settings.host + "\"";
    return false;
  }
#ifndef MORVEL_WINDOW
  if (useWindow) {
    error = "MORVEL_HOST=sdl: this program was built without the window front-end";
    return false;
  }
#endif

  // A bad script is refused before the PC is touched.
  m.script = std::make_unique<ScriptRunner>();
  if (!settings.script.empty() && !m.script->parse(settings.script, error)) {
    m.failureStatus = 2;
    return false;
  }

  if (settings.imagePath.empty()) {
    m.image = PcImage::anonymous(config);
  } else {
    m.image = PcImage::openOrCreate(settings.imagePath, config, error);
    if (!m.image) return false;
  }
  m.pc = std::make_unique<Pc>(*m.image);

  if (!chooseRunSection(m.image->header(), settings.script, *m.script, error)) {
    m.failureStatus = 2;
    return false;
  }

  if (useWindow) {
#ifdef MORVEL_WINDOW
    m.window = makeSdlHost(*m.pc, error);
    if (!m.window) return false;
#endif
    if (!settings.script.empty()) {
      m.host = std::make_unique<ScriptedHost>(*m.script, m.window.get());
      m.pc->setHost(m.host.get());
    } else {
      m.pc->setHost(m.window.get());
    }
  } else {
    m.host = std::make_unique<ScriptedHost>(*m.script);
    m.pc->setHost(m.host.get());
  }
  // The launcher runs the chosen program on a console like this one.
  m.image->header().frontEnd = uint8_t(useWindow ? FrontEnd::Window : FrontEnd::Headless);
  return true;
}

}  // namespace platform
