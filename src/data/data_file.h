#pragma once
// MORVEL.DAT on the disk. A save never leaves a moment without a whole data
// file: the table goes into a new file of a unique name, the old data file
// is copied to MORVEL.BAK, and only then is the new file renamed over
// MORVEL.DAT in one step. A start that finds no data file puts back the
// newest whole copy there is.
#include <cstdint>
#include <string_view>

#include "common/counted_string.h"

namespace data {

// The steps of a save, in order. A test stops the process after one of them
// to see that the next start finds the old table or the new one.
enum class SaveStep : uint8_t {
  NewFileMade = 1,  // the new file exists, still empty
  NewFileWritten,   // it holds the whole table
  NewFileOnDisk,    // committed and closed
  BackupWritten,    // a copy of the old MORVEL.DAT is on the disk
  BackupInPlace,    // that copy is MORVEL.BAK
  DataInPlace,      // the new file is MORVEL.DAT
};
constexpr uint8_t kSaveSteps = 6;
// Called after each step when set; only tests set it.
extern void (*saveStepHook)(SaveStep step);

// Writes the entry table as programDir + MORVEL.DAT; lastError holds the
// first error. With `replace` an existing data file is replaced and kept as
// MORVEL.BAK; without, the table goes in only when there is no data file
// (80 when there is one, and no backup is made). A write-protected disk
// fails at the first create with 150, a full one with 101; either way
// MORVEL.DAT and MORVEL.BAK stay as they were.
bool writeDataFile(bool replace);

// "MV" and six hexadecimal digits, ".TMP": the new files of a save.
bool isNewDataName(std::string_view name);

enum class Restore : uint8_t {
  NotNeeded,     // there is a data file (or now one made by another program)
  Restored,      // MORVEL.DAT was missing and is now a copy of `source`
  NothingThere,  // no data file and no copy of one: a first start
  NothingWhole,  // no data file, and no copy of one has the right length
  Failed,        // the copy could not be made; lastError says why
};
// When programDir holds no MORVEL.DAT: copies the newest whole new file of
// an interrupted save (or MORVEL.TMP) or else MORVEL.BAK to MORVEL.DAT,
// without replacing a data file that another program made meanwhile.
Restore restoreDataFile(CountedString<12>& source);

// At the menu's start: the restore above, said on standard error when it
// happened or could not, and the removal of what killed writes left in the
// program directory (new data files, copies of the executable).
void recoverProgramFiles();

}  // namespace data
