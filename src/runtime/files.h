#pragma once
// Files with a record size, as the program's runtime had them on DOS: every
// operation returns its error number (0 for success), which the caller puts
// into lastError. Built on int 21h.
#include <cstdint>
#include <string_view>

#include "common/counted_string.h"

namespace runtime {

using PathStr = CountedString<255>;

// The state of a file record.
constexpr uint16_t fmClosed = 0xD7B0;
constexpr uint16_t fmInput = 0xD7B1;
constexpr uint16_t fmOutput = 0xD7B2;
constexpr uint16_t fmInOut = 0xD7B3;

enum class OpenMode : uint8_t { Read = 0, ReadWrite = 2 };

struct File {
  uint16_t handle = 0;
  uint16_t recordSize = 128;
  uint16_t mode = fmClosed;
  PathStr name;
};

// Names the file; it stays closed. A name longer than a path can be is
// kept empty, so that opening it fails instead of naming another file.
void assign(File& f, std::string_view name);
// Opens an existing file.
uint16_t reset(File& f, uint16_t recordSize, OpenMode mode = OpenMode::ReadWrite);
// Creates the file, or truncates it when it exists; open for reading and writing.
uint16_t rewrite(File& f, uint16_t recordSize);
// Creates the file only when nothing of its name exists, not even a link:
// 80 when something does (DOS's create new file).
uint16_t rewriteNew(File& f, uint16_t recordSize);
// Whole records. Without `result`, fewer records than asked is error 100
// (read) or 101 (write); with it, `result` holds the records moved.
uint16_t blockRead(File& f, void* buffer, uint16_t count, uint16_t* result = nullptr);
uint16_t blockWrite(File& f, const void* buffer, uint16_t count, uint16_t* result = nullptr);
uint16_t seek(File& f, uint32_t record);
// The length in whole records (length div record size), and the position.
uint16_t fileSize(File& f, uint32_t& records);
uint16_t filePos(File& f, uint32_t& record);
uint16_t close(File& f);
// Puts what was written on the disk (DOS's commit file).
uint16_t commit(File& f);
// On the file's name; the file should be closed.
uint16_t erase(File& f);
uint16_t rename(File& f, std::string_view newName);
// As rename, but a file of the new name is replaced in one step (or, with
// `replace` false, refused with 80 in the same step), and the folder is on
// the disk when it returns. Never a moment without a file of the new name.
uint16_t moveIntoPlace(File& f, std::string_view newName, bool replace);

}  // namespace runtime
