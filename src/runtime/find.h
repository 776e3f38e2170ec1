#pragma once
// Directory searches with the DOS find-first service.
#include <cstdint>
#include <string_view>

#include "common/counted_string.h"

namespace runtime {

namespace faAttr {
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSysFile = 0x04;
constexpr uint8_t kVolumeId = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;
constexpr uint8_t kAnyFile = 0x3F;
}  // namespace faAttr

struct SearchRec {
  uint8_t fill[21] = {};  // DOS's search state
  uint8_t attr = 0;
  uint32_t time = 0;  // packed: time in the low word, date in the high word
  uint32_t size = 0;
  CountedString<12> name;
};

// 0, or 2 (a plain name is missing), 18 (a pattern matched nothing), 3 (the
// directory is missing).
uint16_t findFirst(std::string_view path, uint8_t attributes, SearchRec& s);
// 18 when there are no more.
uint16_t findNext(SearchRec& s);
// A find-first for any file; lastError holds its result.
bool fileExists(std::string_view path);

}  // namespace runtime
