#pragma once
// Text files read by lines: a line ends at CR LF, LF or CR, the last line may
// end at the end of the file, and Ctrl-Z ends the text.
#include <cstdint>
#include <string_view>

#include "common/counted_string.h"
#include "runtime/files.h"

namespace runtime {

struct TextFile {
  uint16_t handle = 0;
  uint16_t mode = fmClosed;
  PathStr name;
  uint16_t bufferPos = 0;
  uint16_t bufferEnd = 0;
  uint16_t pendingError = 0;  // a read error met by eof, reported by the next readLn
  bool endOfData = false;     // the file's end or a Ctrl-Z has been reached
  uint8_t buffer[128] = {};
};

void assign(TextFile& t, std::string_view name);
uint16_t reset(TextFile& t);
// The next line, its first 255 characters; the rest of the line is skipped.
uint16_t readLn(TextFile& t, CountedString<255>& line);
// True when no character is left before the end or a Ctrl-Z.
bool eof(TextFile& t);
uint16_t close(TextFile& t);

}  // namespace runtime
