#pragma once
// MORVEL.DAT on the disk. A save never leaves a moment without a whole data
// file: the table goes into a new file of a unique name, the old data file
// is copied to MORVEL.BAK, and only then is the new file renamed over
// MORVEL.DAT in one step. A start that finds no data file puts back the
// newest whole copy there is.
//
// Several programs may work on one program directory (two menus, a menu and
// `morvel entries import`). Each save holds the folder's write lock from its
// first new file to its last rename, and a save replaces MORVEL.DAT only
// when it is still the file this program loaded or saved last, so that
// nobody's save is replaced unseen; a running menu marks the folder.
#include <cstdint>
#include <string_view>
#include <vector>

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

// MORVEL.DAT as a program found it: what it is, its length and its first
// kKeptBytes bytes (a data file of the right length whole).
struct DataFileImage {
  enum class Kind : uint8_t { Absent, Unreadable, Present };
  Kind kind = Kind::Absent;
  uint16_t openError = 0;  // the open's error number; 2 or 3 when absent
  bool readFailed = false;
  uint16_t closeError = 0;
  uint32_t size = 0;
  std::vector<uint8_t> bytes;
  // The same file for a save: the same kind, length and bytes.
  bool sameAs(const DataFileImage& other) const {
    return kind == other.kind && size == other.size && bytes == other.bytes;
  }
};
constexpr uint32_t kKeptBytes = 16384;
DataFileImage readDataFile();
// What a save with Guard::Seen compares MORVEL.DAT with: the table's own
// file as it was loaded. A save remembers what it wrote; after forgetting
// (program start), nothing is compared.
void rememberDataFile(const DataFileImage& image);
void forgetDataFile();

// What a save that replaces MORVEL.DAT checks first, under the write lock.
enum class Guard : uint8_t {
  Seen,    // MORVEL.DAT is missing or what was remembered; else kDataFileChanged
  NoMenu,  // no menu marks the folder (the launcher's import); else kDataFileInUse
};
// Own error numbers of a save refused so as not to replace another's.
constexpr uint16_t kDataFileChanged = 223;
constexpr uint16_t kDataFileInUse = 224;
// How long a save waits for another one's write lock; then 33.
constexpr uint16_t kSaveLockWaitMs = 5000;

// Writes the entry table as programDir + MORVEL.DAT; lastError holds the
// first error. With `replace` an existing data file is replaced, after the
// check of `guard`, and kept as MORVEL.BAK; without, the table goes in only
// when there is no data file (80 when there is one, and no backup is made).
// A write-protected disk fails at the first create with 150, a full one
// with 101; either way MORVEL.DAT and MORVEL.BAK stay as they were.
bool writeDataFile(bool replace, Guard guard = Guard::Seen);

// Writes the table as a new file MORVEL.001 to MORVEL.999 beside the data
// file, which stays as it is; `name` names it.
bool writeDataFileBeside(CountedString<12>& name);

// Marks the program directory as worked on by this menu for as long as the
// program runs; true when another program marks it too.
bool markProgramDirInUse();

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
