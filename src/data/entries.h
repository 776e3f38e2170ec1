#pragma once
// The menu entries: 84 entries in four quarters of 21 and the shell's slot,
// kept as the records of the data file MORVEL.DAT in the program directory.
#include <array>
#include <cstddef>
#include <cstdint>

#include "common/counted_string.h"

namespace control {

// One entry, byte for byte as in the data file.
struct MenuEntry {
  CountedString<20> menuName;  // empty: an empty entry
  CountedString<70> fileName;
  CountedString<30> parameter;
};
static_assert(sizeof(MenuEntry) == 123);
static_assert(offsetof(MenuEntry, menuName) == 0);
static_assert(offsetof(MenuEntry, fileName) == 21);
static_assert(offsetof(MenuEntry, parameter) == 92);

constexpr uint8_t kEntryCount = 85;
constexpr uint8_t kQuarterSize = 21;
constexpr uint8_t kShellRecord = 85;
constexpr uint16_t kEntryFileSize = kEntryCount * sizeof(MenuEntry);  // 10455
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

// Record number of the i-th key (1 = a, 21 = u) of quarter q.
constexpr uint8_t recordOf(uint8_t quarter, uint8_t i) {
  return uint8_t(kQuarterSize * quarter + i);
}
constexpr uint8_t quarterOf(uint8_t record) {
  return uint8_t((record - 1) / kQuarterSize);
}
inline MenuEntry& shellEntry() {
  return entryTable[kShellRecord];
}

// Resets the module to program start: an all-zero table, nothing changed.
void initEntries();

bool loadEntries();
bool saveEntries();
// F3: asks before dropping changes and reports a failed load. True when the
// caller must redraw the entries.
bool reloadEntries();
// Before running a program or exiting: offers to save. True when the caller
// may go on.
bool saveBeforeLeaving();
// Empties the quarters whose bits (1 << q) are set; the characters stay.
void clearQuarters(uint8_t mask);

}  // namespace control
