#pragma once
// One session: the PC image powered on, then the menu program and the
// programs it hands over, in turn, until the user chooses Exit.
#include <string>

#include "launcher/console/console_choice.h"

namespace launcher {

struct SessionSettings {
  std::string programDir;  // holds MV0192.EXE and the rest, checked
  // The installed program directory a per-user copy was made from, whose
  // modules/ the copy's menu program loads; empty when programDir is it.
  std::string installedDir;
  std::string pcOptions;  // MORVEL_PC, for the power-on
  bool mono = false;
  bool assumeVga = false;
  bool dryRun = false;
  console::ConsoleMode console = console::ConsoleMode::Default;
};

// The launcher's exit status: 0 after Exit (or a dry run), 1 when the menu
// refused to start, crashed, or handed over a request that is not sound.
int runSession(const SessionSettings& settings);

}  // namespace launcher
