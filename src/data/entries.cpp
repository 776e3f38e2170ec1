#include "data/entries.h"

#include <algorithm>
#include <cstring>

#include "data/data_file.h"
#include "data/program_start.h"
#include "runtime/files.h"
#include "runtime/status.h"

namespace data {

EntryTable entryTable;
uint8_t entriesChanged = 0;

namespace {

constexpr uint16_t kRecordSize = sizeof(MenuEntry);

}  // namespace

void initEntries() {
  entryTable = EntryTable{};
  entriesChanged = 0;
  forgetDataFile();
}

bool loadEntries() {
  // One open for the table and for what a later save compares with, so that
  // the two are the same file.
  const DataFileImage found = readDataFile();
  rememberDataFile(found);
  lastError = found.openError;
  if (lastError != 0) return false;
  // Judged in whole records: 10455 to 10577 bytes are 85 records.
  if (found.size / kRecordSize != kEntryCount) {
    lastError = kDamagedDataFile;
    return false;
  }
  // A failed read may have changed part of the table.
  std::memcpy(&entryTable, found.bytes.data(),
              std::min<size_t>(found.bytes.size(), kEntryFileSize));
  entriesChanged = found.readFailed ? 1 : 0;
  lastError = found.closeError;
  return true;
}

// The data file is never rewritten in place, because a save that stopped
// part-way (a full disk, an I/O error, the machine stopping) would leave it
// damaged; see data_file.h for how MORVEL.DAT stays whole throughout.
bool saveEntries() {
  if (!writeDataFile(true)) return false;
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
