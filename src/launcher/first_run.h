#pragma once
// The data file a new user starts with: entries for programs that exist on
// this host, named by their DOS paths so that the menu finds them.
#include <string>

#include "data/entries.h"
#include "platform/dos/dos_fs.h"

namespace launcher {

// Menu One's upper half holds what was found on `path` (a shell, an editor,
// a system monitor, a file manager, the manual pages, ...); the rest is empty.
data::EntryTable firstRunEntries(const std::string& path, const platform::DosFileSystem& fs);

// Writes the first-run data file when `programDir` has none, with the DOS
// paths of the drive map `drives`; an existing data file is never touched.
// False with a message when writing failed.
bool ensureEntryFile(const std::string& programDir, const platform::PcConfig& drives,
                     std::string& error, bool& written);

}  // namespace launcher
