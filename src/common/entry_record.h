#pragma once
// MORVEL.DAT: 85 records of one MenuEntry each, laid end to end, no header.
// The menu program and the launcher both read and write it by this layout.
#include <cstddef>
#include <cstdint>

#include "common/counted_string.h"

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

inline constexpr uint8_t kEntryCount = 85;
inline constexpr uint16_t kEntryRecordSize = sizeof(MenuEntry);
inline constexpr uint16_t kEntryFileSize = kEntryCount * kEntryRecordSize;  // 10455
static_assert(kEntryFileSize == 10455);

// The file is judged in whole records, as the program's typed file sees it:
// 10455 to 10577 bytes are 85 records, anything else is a damaged file.
constexpr bool entryFileSizeFits(uint64_t bytes) {
  return bytes / kEntryRecordSize == kEntryCount;
}
