#pragma once
// How a request is run on the host: the DOS path mapped through the PC's own
// DOS file system, the DOS current directory as the folder to run in, and the
// kind of program it names.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/pc_image.h"

namespace launcher {

struct RunPlan {
  enum class Kind { Host, Shell, Batch, Dos, Nothing, Refused } kind = Kind::Refused;
  std::vector<std::string> argv;         // argv[0]: the host path executed
  std::string cwd;                       // host folder of the DOS current directory
  uint16_t error = 0;                    // Refused: the DOS error number for the menu
  std::string problem;                   // Refused: why, for the user
  std::string dosProgram;                // Dos: the program's path inside DOSBox
  std::string dosTail;                   // Dos: its command tail, as the entry holds it
  std::vector<std::string> environment;  // "NAME=value" added to the launcher's own
};

struct HostTools {
  std::string shell;   // the interactive shell: $SHELL, else /bin/sh
  std::string dosbox;  // empty when dosbox is not installed
  // A screen DOSBox can open on: a display (DISPLAY, WAYLAND_DISPLAY), the
  // Linux console with a DRM device, or the one SDL_VIDEODRIVER names. Without one DOSBox falls
  // back to character art in the terminal, unreadable, with the sound system's complaints over it.
  bool display = true;
  std::string commandProcessor;  // Morvel's COMMAND.COM, which starts the shell
  std::string dosRunnerFolder;   // where RUN.COM goes for a DOS program (mounted as Y:)
  // Where a program from a system folder runs: the folder morvel was started
  // from, or the home folder when that is a system folder too.
  std::string startFolder;
};

// A folder that belongs to the system rather than the user: one the user
// cannot write, or one of the system's trees (/usr, /bin, /etc, /opt, ...)
// even for root, whose editor would otherwise save its files into /usr/bin.
bool isSystemFolder(const std::string& folder);

// Looks up the tools on this host (SHELL, PATH).
HostTools findHostTools();
// True when the file is a DOS program: an MZ header, or a .COM that is not
// a host program. `dosName` is its DOS name, upper case.
bool isDosProgram(const std::string& dosName, const std::string& hostPath);
// The first executable of that name on PATH; empty when there is none.
std::string findOnPath(const std::string& name, const std::string& path);

RunPlan planRun(platform::PcImage& image, const std::string& programPath,
                const std::string& commandTail, const HostTools& tools);

// The command as a shell user would type it, for --dry-run and the messages.
std::string describePlan(const RunPlan& plan);

}  // namespace launcher
