#pragma once
// The window front-end and the speaker through SDL live in a module of their
// own (modules/morvel-sdl.so in the program directory), loaded only when the window is
// chosen or a tone sounds: SDL brings some sixty libraries with it, which a
// headless or terminal start would otherwise load every time.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/host.h"

namespace platform {

class Pc;

namespace sdlmodule {

// Raised whenever the table changes shape, so that a stale module is refused.
constexpr uint32_t kVersion = 1;
// In the program directory.
constexpr const char* kFileName = "modules/morvel-sdl.so";
constexpr const char* kEntry = "morvel_sdl_module";

struct Table {
  uint32_t version;
  // The window; null with the reason in `error` when it cannot open.
  Host* (*openWindow)(Pc& pc, std::string& error);
  // The speaker on the host's sound device (an sdl::Speaker of the module).
  void* (*newSpeaker)();
  void (*deleteSpeaker)(void* speaker);
  bool (*setTone)(void* speaker, bool on, uint16_t divisor);
  void (*closeWhenQuiet)(void* speaker);
  void (*close)(void* speaker);
  bool (*isOpen)(void* speaker);
};

// The module's table, loaded on the first call; null with the reason in
// `error` when there is no module or it does not load.
const Table* load(std::string& error);

}  // namespace sdlmodule

// The window front-end, through the module.
std::unique_ptr<Host> openSdlHost(Pc& pc, std::string& error);

}  // namespace platform
