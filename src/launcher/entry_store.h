#pragma once
// MORVEL.DAT of a program directory, read on the host and written through
// the menu program's own save (new file, backup copy, one rename over the
// data file) on a PC of its own.
#include <string>

#include "data/data_file.h"
#include "data/entries.h"
#include "launcher/bounded_file.h"

namespace launcher {

// Reads the 85 records; a file of 10455 to 10577 bytes counts, as the menu
// judges it. False with a message when it is missing or damaged (`outcome`
// Missing: a save may replace it) or no data file at all (Refused: a FIFO,
// a device, a folder, a file far too large, none of which is read).
bool readEntryFile(const std::string& programDir, data::EntryTable& table, std::string& error,
                   FileRead* outcome = nullptr);

// Saves `table` as the program's MORVEL.DAT, the old one becoming MORVEL.BAK.
// A program directory too long for the PC's drive table is refused.
bool saveEntryFile(const std::string& programDir, const data::EntryTable& table,
                   std::string& error);

// Writes `table` as MORVEL.DAT only when there is none, checked in the same
// step as the file gets its name, so that a data file another launcher or
// menu made meanwhile stays. `created` tells whether this one did.
bool createEntryFile(const std::string& programDir, const data::EntryTable& table, bool& created,
                     std::string& error);

// When there is no MORVEL.DAT, restores it from the newest whole copy, as
// the menu does at its start (data::restoreDataFile); `source` names it.
// False with a message only when a copy was there and could not be made.
bool restoreEntryFile(const std::string& programDir, data::Restore& outcome, std::string& source,
                      std::string& error);

}  // namespace launcher
