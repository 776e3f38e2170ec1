#pragma once
// morvel entries add and entries scan: entries made from the programs on
// this machine, written into the program directory's MORVEL.DAT.
#include <string>

#include "launcher/options.h"

namespace launcher {

// Each returns the process's exit status and says what it did or why not.
int addEntryCommand(const std::string& programDir, const Options& options);
int scanEntriesCommand(const std::string& programDir, const Options& options);

}  // namespace launcher
