#pragma once
// MORVEL.DAT of a program directory, read on the host and written through
// the menu program's own save (new file, backup by rename) on a PC of its own.
#include <string>

#include "data/entries.h"

namespace launcher {

// Reads the 85 records; a file of 10455 to 10577 bytes counts, as the menu
// judges it. False with a message when it is missing or damaged.
bool readEntryFile(const std::string& programDir, data::EntryTable& table, std::string& error);

// Saves `table` as the program's MORVEL.DAT, the old one becoming MORVEL.BAK.
bool saveEntryFile(const std::string& programDir, const data::EntryTable& table,
                   std::string& error);

}  // namespace launcher
