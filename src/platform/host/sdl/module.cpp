// The entry of morvel-sdl.so: what the executables call through the table.
#include "platform/host/sdl/sdl_host.h"
#include "platform/host/sdl/speaker.h"
#include "platform/host/select/sdl_module.h"

namespace {

using platform::sdl::Speaker;

Speaker* speaker(void* s) {
  return static_cast<Speaker*>(s);
}

const platform::sdlmodule::Table kTable = {
    platform::sdlmodule::kVersion,
    [](platform::Pc& pc, std::string& error) -> platform::Host* {
      // Ownership passes to the caller as a raw pointer; it is null when the window could not
      // open, with the reason in `error`.
      return platform::makeSdlHost(pc, error).release();
    },
    []() -> void* { return new Speaker(); },
    [](void* s) { delete speaker(s); },
    [](void* s, bool on, uint16_t divisor) { return speaker(s)->setTone(on, divisor); },
    [](void* s) { speaker(s)->closeWhenQuiet(); },
    [](void* s) { speaker(s)->close(); },
    [](void* s) { return speaker(s)->open(); },
};

}  // namespace

// C linkage keeps the name unmangled and default visibility keeps it exported, so that a loader
// can find the function by name.
extern "C" __attribute__((visibility("default"))) const platform::sdlmodule::Table*
morvel_sdl_module() {
  return &kTable;
}
