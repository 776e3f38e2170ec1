#include "data/entries.h"

#include "data/program_start.h"
#include "runtime/files.h"
#include "runtime/status.h"

namespace data {

EntryTable entryTable;
uint8_t entriesChanged = 0;

namespace {

constexpr uint16_t kWriteProtected = 150;
constexpr uint16_t kRecordSize = sizeof(MenuEntry);

constexpr const char* kDataName = "MORVEL.DAT";
constexpr const char* kBackupName = "MORVEL.BAK";
// The new data goes to this file first and becomes MORVEL.DAT only once it
// is complete.
constexpr const char* kNewDataName = "MORVEL.TMP";

void assignInProgramDir(runtime::File& file, const char* name) {
  runtime::assign(file, programDir.str() + name);
}

void eraseInProgramDir(const char* name) {
  runtime::File file;
  assignInProgramDir(file, name);
  lastError = runtime::erase(file);
}

void renameInProgramDir(const char* from, const char* to) {
  runtime::File file;
  assignInProgramDir(file, from);
  lastError = runtime::rename(file, programDir.str() + to);
}

// Writes the whole table into a new file; lastError holds the first error.
void writeTable(const char* name) {
  runtime::File file;
  assignInProgramDir(file, name);
  lastError = runtime::rewrite(file, kRecordSize);
  if (lastError != 0) return;
  lastError = runtime::blockWrite(file, &entryTable, kEntryCount);
  // On the disk before the old data file is touched.
  if (lastError == 0) lastError = runtime::commit(file);
  const uint16_t closed = runtime::close(file);
  if (lastError == 0) lastError = closed;
}

}  // namespace

void initEntries() {
  entryTable = EntryTable{};
  entriesChanged = 0;
}

bool loadEntries() {
  runtime::File file;
  assignInProgramDir(file, kDataName);
  lastError = runtime::reset(file, kRecordSize, runtime::OpenMode::Read);
  if (lastError != 0) return false;
  // Judged in whole records: 10455 to 10577 bytes are 85 records.
  uint32_t records = 0;
  runtime::fileSize(file, records);
  if (records != kEntryCount) {
    runtime::close(file);
    lastError = kDamagedDataFile;
    return false;
  }
  // A failed read may have changed part of the table.
  entriesChanged = runtime::blockRead(file, &entryTable, kEntryCount) == 0 ? 0 : 1;
  lastError = runtime::close(file);
  return true;
}

// The data file is never rewritten in place, because a save that stopped
// part-way (a full disk, an I/O error, the machine stopping) would leave it
// damaged. The table goes into MORVEL.TMP; only when that is complete is the
// old backup erased, MORVEL.DAT renamed to MORVEL.BAK and MORVEL.TMP renamed
// to MORVEL.DAT. A write-protected disk thus fails at the first create,
// with 150, before anything is erased or moved.
bool saveEntries() {
  writeTable(kNewDataName);
  if (lastError != 0) {
    const uint16_t failed = lastError;
    eraseInProgramDir(kNewDataName);
    lastError = failed;
    return false;
  }
  // Every error but 150, such as a missing backup or data file, is ignored.
  eraseInProgramDir(kBackupName);
  if (lastError != kWriteProtected) renameInProgramDir(kDataName, kBackupName);
  if (lastError == kWriteProtected) {
    eraseInProgramDir(kNewDataName);
    lastError = kWriteProtected;
    return false;
  }
  // When the old backup could not be erased the rename failed too, and the
  // data file is replaced without a backup.
  eraseInProgramDir(kDataName);
  // Should this fail, MORVEL.TMP is left holding the new data.
  renameInProgramDir(kNewDataName, kDataName);
  if (lastError != 0) return false;
  entriesChanged = 0;
  return true;
}

void clearQuarters(uint8_t mask) {
  for (uint8_t q = 0; q < 4; ++q) {
    if ((mask & (1 << q)) == 0) continue;
    for (uint8_t i = 1; i <= kQuarterSize; ++i) {
      // Only the length bytes: the characters stay, and are saved as they stand.
      MenuEntry& e = entryTable[recordOf(q, i)];
      e.menuName.length = 0;
      e.fileName.length = 0;
      e.parameter.length = 0;
    }
  }
}

}  // namespace data
