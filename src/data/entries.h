#pragma once
// The menu entries: 84 entries in four quarters of 21 and the shell's slot,
// kept as the records of the data file MORVEL.DAT in the program directory.
#include <array>
#include <cstdint>

#include "common/entry_record.h"

namespace data {

using ::kEntryCount;
using ::kEntryFileSize;
using ::MenuEntry;
constexpr uint8_t kQuarterSize = 21;
constexpr uint8_t kShellRecord = 85;
constexpr uint16_t kDamagedDataFile = 222;

// Records numbered 1 to 85: quarter q (0 to 3) holds 21q + 1 to 21q + 21.
struct EntryTable {
  std::array<MenuEntry, kEntryCount> records;
  MenuEntry& operator[](uint8_t number) { return records[number - 1]; }
  const MenuEntry& operator[](uint8_t number) const { return records[number - 1]; }
};
static_assert(sizeof(EntryTable) == kEntryFileSize);

extern EntryTable entryTable;
// 1 while the table holds changes that are not in the data file.
extern uint8_t entriesChanged;

// Record number of the i-th key (1 = a, 21 = u) of quarter q: Menu One's
// halves are quarters 0 and 1, Menu Two's 2 and 3.
constexpr uint8_t recordOf(uint8_t quarter, uint8_t i) {
  return uint8_t(kQuarterSize * quarter + i);
}
// The record a letter chooses on the menu shown: a to u from the upper half,
// A to U from the lower half.
constexpr uint8_t recordOfLetter(uint8_t letter, uint8_t menuOneShown) {
  const uint8_t upper = menuOneShown != 0 ? 0 : 2;
  return letter >= 'a' ? recordOf(upper, uint8_t(letter - 'a' + 1))
                       : recordOf(uint8_t(upper + 1), uint8_t(letter - 'A' + 1));
}
constexpr uint8_t quarterOf(uint8_t record) {
  return uint8_t((record - 1) / kQuarterSize);
}
inline MenuEntry& shellEntry() {
  return entryTable[kShellRecord];
}

// Resets the module to program start: an all-zero table, nothing changed.
void initEntries();

// Both report a failure through lastError and false; they show nothing.
// saveEntries refuses with 223 (kDataFileChanged) to replace a data file
// that another program saved since this one loaded or saved it (see
// rememberDataFile in data_file.h).
bool loadEntries();
bool saveEntries();
// Empties the quarters whose bits (1 << q) are set; the characters stay.
void clearQuarters(uint8_t mask);

}  // namespace data
