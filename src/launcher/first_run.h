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

struct EntryFileStart {
  enum class Kind {
    Existing,     // there is a data file (or another launcher just made one)
    Written,      // the first-run file
    Restored,     // a whole copy became MORVEL.DAT again
    NoWholeCopy,  // no data file; copies that are not whole, left alone
  } kind = Kind::Existing;
  std::string source;  // Restored: the copy's name
};

// Before the first start of the menu: a missing MORVEL.DAT is restored from
// a whole MORVEL.TMP or MORVEL.BAK (as the menu would), and only when none
// of the three exists is the first-run file written, with the DOS paths of
// the drive map `drives`, and never over a data file that appeared
// meanwhile. False with a message when writing failed.
bool ensureEntryFile(const std::string& programDir, const platform::PcConfig& drives,
                     std::string& error, EntryFileStart& start);

// What the launcher tells the user of `start`; empty for an existing file.
std::string describe(const EntryFileStart& start, const std::string& programDir);

}  // namespace launcher
