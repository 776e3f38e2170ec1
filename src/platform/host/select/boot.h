#pragma once
// Boots the process's PC: the PC image (shared through MORVEL_PC_IMAGE, or
// private), the emulated PC on it, the front-end MORVEL_HOST chooses and the
// input script MORVEL_SCRIPT names.
#include <memory>
#include <string>

#include "platform/host/core/recorder.h"
#include "platform/host/headless/script_runner.h"
#include "platform/host/host.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"

namespace platform {

struct Machine {
  std::unique_ptr<PcImage> image;
  std::unique_ptr<Pc> pc;
  std::unique_ptr<ScriptRunner> script;
  std::unique_ptr<Host> window;              // the window or terminal front-end, when chosen
  std::unique_ptr<Host> host;                // what the PC calls
  std::unique_ptr<core::Recorder> recorder;  // MORVEL_RECORD's, when recording
  // When booting fails: the status to exit with (1, or 2 for a bad script).
  int failureStatus = 1;
};

// On failure returns false with a message for standard error in `error` and
// the exit status in m.failureStatus; the caller prints and exits.
bool bootMachine(Machine& m, std::string& error);

// The same from explicit settings instead of the environment (empty: unset).
// `fd` is a Linux virtual console (not a terminal emulator or a pty), and a
// DRM device this user may open is there: where SDL's KMS driver can draw
// full-screen without a display server.
bool virtualConsoleWithDrm(int fd);

struct BootSettings {
  std::string host;               // MORVEL_HOST
  std::string script;             // MORVEL_SCRIPT
  std::string imagePath;          // MORVEL_PC_IMAGE
  std::string pcOptions;          // MORVEL_PC
  std::string graphics;           // MORVEL_GRAPHICS
  bool displayAvailable = false;  // DISPLAY or WAYLAND_DISPLAY set
  bool virtualConsole = false;    // standard input is a Linux virtual console
  bool drmAccess = false;         // a DRM device may be opened for reading and writing
  bool terminal = false;          // standard input and output are a terminal
};

// The front-end MORVEL_HOST names, or the one chosen when it is unset: a
// display window, else the console full-screen through KMS/DRM, else the
// terminal, else headless. "" with the reason in `error` for a bad name
// (of MORVEL_GRAPHICS too, whatever the front-end).
std::string chooseHost(const BootSettings& settings, std::string& error);
BootSettings bootSettingsFromEnvironment();
bool bootMachine(Machine& m, const BootSettings& settings, std::string& error);

// Picks the run section of `script` for this start on `header` and counts
// the start: the same script as last time plays its next section, another
// one starts at its first. False when the path does not fit in the header.
bool chooseRunSection(ImageHeader& header, const std::string& scriptPath, ScriptRunner& script,
                      std::string& error);

}  // namespace platform
