// Loads morvel-sdl.so on first use and stands in for its window and speaker.
#include "platform/host/select/sdl_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/host/sdl/speaker.h"

namespace platform {
namespace sdlmodule {
namespace {

// The folder of the running executable.
std::string ownFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string s(path, size_t(n));
  size_t slash = s.rfind('/');
  return slash == std::string::npos ? std::string() : s.substr(0, slash);
}

struct Loaded {
  const Table* table = nullptr;
  std::string error;
};

Loaded loadModule() {
  Loaded r;
  std::string folder = ownFolder();
  // The menu program stands in the program directory; the installed launcher
  // finds it from its own folder; a menu program in a user's own copy of the
  // program directory (made where the installed one cannot be written) is
  // told by its launcher where the installed modules are.
  const char* modules = std::getenv("MORVEL_MODULES");
  std::string candidates[] = {
      folder + "/" + kFileName, folder + "/" MORVEL_SDL_MODULE_FROM_BIN "/" + kFileName,
      modules != nullptr && modules[0] == '/' ? std::string(modules) + std::strchr(kFileName, '/')
                                              : std::string()};
  for (const std::string& path : candidates) {
    if (path.empty() || access(path.c_str(), F_OK) != 0) continue;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      r.error = dlerror();
      return r;
    }
    auto entry = reinterpret_cast<const Table* (*)()>(dlsym(handle, kEntry));
    const Table* table = entry ? entry() : nullptr;
    if (!table || table->version != kVersion) {
      r.error = path + " is not the module of this program";
      return r;
    }
    r.table = table;
    return r;
  }
  r.error = std::string("the window's module ") + kFileName + " is not installed in " + folder;
  return r;
}

}  // namespace

const Table* load(std::string& error) {
  // Loaded once and kept: the window and the speaker run its code to the end.
  static const Loaded loaded = loadModule();
  if (!loaded.table) error = loaded.error;
  return loaded.table;
}

}  // namespace sdlmodule

std::unique_ptr<Host> openSdlHost(Pc& pc, std::string& error) {
  const sdlmodule::Table* table = sdlmodule::load(error);
  if (!table) return nullptr;
  return std::unique_ptr<Host>(table->openWindow(pc, error));
}

namespace sdl {

// The speaker of the terminal: the module's, loaded with the first tone.
struct Speaker::Device {
  const sdlmodule::Table* table = nullptr;
  void* speaker = nullptr;
  ~Device() {
    if (speaker) table->deleteSpeaker(speaker);
  }
};

Speaker::Speaker() = default;
Speaker::~Speaker() = default;

bool Speaker::setTone(bool on, uint16_t divisor) {
  if (on && !device_ && !unavailable_) {
    std::string error;
    if (const sdlmodule::Table* table = sdlmodule::load(error)) {
      device_ = std::make_unique<Device>();
      device_->table = table;
      device_->speaker = table->newSpeaker();
    }
    unavailable_ = !device_;
  }
  return device_ && device_->table->setTone(device_->speaker, on, divisor);
}

void Speaker::closeWhenQuiet() {
  if (device_) device_->table->closeWhenQuiet(device_->speaker);
}

void Speaker::close() {
  if (device_) device_->table->close(device_->speaker);
}

bool Speaker::open() const {
  return device_ && device_->table->isOpen(device_->speaker);
}

}  // namespace sdl
}  // namespace platform
