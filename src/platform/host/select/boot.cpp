#include "platform/host/select/boot.h"

#include <fcntl.h>
#include <glob.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/bios/timer.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/select/front_ends.h"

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

// A Linux virtual console answers the console's own ioctl; a terminal
// emulator or a pseudo-terminal does not.
bool onVirtualConsole(int fd) {
  int mode = 0;
  return isatty(fd) && ioctl(fd, KDGETMODE, &mode) == 0;
}

bool drmDeviceUsable() {
  glob_t g{};
  bool usable = false;
  if (glob("/dev/dri/card*", 0, nullptr, &g) == 0) {
    for (size_t i = 0; i < g.gl_pathc && !usable; ++i) {
      usable = access(g.gl_pathv[i], R_OK | W_OK) == 0;
    }
  }
  globfree(&g);
  return usable;
}

}  // namespace

bool virtualConsoleWithDrm(int fd) {
  return onVirtualConsole(fd) && drmDeviceUsable();
}

std::string chooseHost(const BootSettings& s, std::string& error) {
  if (!s.graphics.empty() && s.graphics != "sixel" && s.graphics != "kitty" &&
      s.graphics != "iterm2" && s.graphics != "symbols") {
    error = "MORVEL_GRAPHICS must be sixel, kitty, iterm2 or symbols, not \"" + s.graphics + "\"";
    return "";
  }
  const FrontEndEntry* named = findFrontEnd(s.host);
  if (s.host == "headless" || (named && !named->automaticOnly)) return s.host;
  if (!s.host.empty()) {
    std::string names;
    for (const FrontEndEntry& e : frontEnds()) {
      if (!e.automaticOnly) names += std::string(e.name) + ", ";
    }
    if (names.size() >= 2) names.replace(names.size() - 2, 2, " or ");
    error = "MORVEL_HOST must be " + names + "headless, not \"" + s.host + "\"";
    return "";
  }
  for (const FrontEndEntry& e : frontEnds()) {
    if (e.open && e.suits(s)) return e.name;
  }
  return "headless";
}

BootSettings bootSettingsFromEnvironment() {
  BootSettings s;
  s.host = environment("MORVEL_HOST");
  s.script = environment("MORVEL_SCRIPT");
  s.imagePath = environment("MORVEL_PC_IMAGE");
  s.pcOptions = environment("MORVEL_PC");
  s.graphics = environment("MORVEL_GRAPHICS");
  s.displayAvailable = !environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty();
  s.terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  s.virtualConsole = s.terminal && !s.displayAvailable && onVirtualConsole(STDIN_FILENO);
  s.drmAccess = s.virtualConsole && drmDeviceUsable();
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

namespace {

// Opens the chosen front-end, or where it cannot start the one that takes
// its place (the console's is the terminal).
bool openFrontEnd(Machine& m, const std::string& host, FrontEnd& opened, std::string& error) {
  const FrontEndEntry* e = findFrontEnd(host);
  for (; e && e->open; e = e->fallback ? findFrontEnd(e->fallback) : nullptr) {
    opened = e->kind;
    std::string why;
    m.window = e->open(*m.pc, why);
    if (m.window) return true;
    error = host == e->name ? "MORVEL_HOST=" + host + ": " + why : why;
    if (e->automaticOnly) error.clear();
  }
  if (error.empty()) error = "no front-end could start for " + host;
  return false;
}

}  // namespace

bool bootMachine(Machine& m, const BootSettings& settings, std::string& error) {
  m.failureStatus = 1;
  PcConfig config;
  if (!parsePcConfig(settings.pcOptions, config, error)) return false;

  std::string host = chooseHost(settings, error);
  if (host.empty()) return false;
  if (const FrontEndEntry* e = findFrontEnd(host); e && !e->open) {
    error = "MORVEL_HOST=" + host + ": this program was built without " + e->description;
    return false;
  }

  // A bad script is refused before the PC is touched.
  m.script = std::make_unique<ScriptRunner>();
  if (!settings.script.empty() && !m.script->parse(settings.script, error)) {
    m.failureStatus = 2;
    return false;
  }
  // So is a recording that would overwrite a file.
  m.recorder = core::recorderFromEnvironment(error);
  if (!error.empty()) return false;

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

  // A recording replays on the PC it was made on.
  if (const std::string& wanted = m.script->sectionPc(m.script->currentSection());
      !wanted.empty()) {
    PcConfig recorded;
    const PcConfig& c = m.pc->config();
    if (parsePcConfig(wanted, recorded, error) &&
        (recorded.adapter != c.adapter || recorded.monoDisplay != c.monoDisplay ||
         recorded.mouse != c.mouse || recorded.disks != c.disks)) {
      error = "the input script " + settings.script + " was recorded on a PC of " + wanted +
              ": replay it with MORVEL_PC=" + wanted + " and a new PC image";
    }
    if (!error.empty()) {
      m.failureStatus = 2;
      return false;
    }
  }
  FrontEnd frontEnd = FrontEnd::Headless;
  if (host != "headless") {
    if (!openFrontEnd(m, host, frontEnd, error)) return false;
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
  m.image->header().frontEnd = uint8_t(frontEnd);
  // A recording replays at the time of day it had, and records its own.
  if (int64_t clock = m.script->sectionClock(m.script->currentSection()); clock >= 0) {
    m.pc->timer().setTimeOfDay(uint32_t(clock));
  }
  if (m.recorder) m.recorder->begin(m.pc->timer().tickCount(), &m.pc->config());
  return true;
}

}  // namespace platform
