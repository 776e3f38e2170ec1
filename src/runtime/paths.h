#pragma once
// Path expansion and splitting, the current drive and directories.
#include <cstdint>
#include <string_view>

#include "runtime/files.h"

namespace runtime {

// The full path: the current drive and directory put in front of a relative
// name (a drive-relative "D:X" against D:'s current directory), "." and ".."
// resolved, "/" taken as "\", letters upper case. A trailing backslash is kept.
PathStr fExpand(std::string_view path);
// Directory (up to and with the last backslash, or the drive), name, and
// extension with its dot (empty when there is none).
void fSplit(std::string_view path, PathStr& dir, PathStr& name, PathStr& ext);
// The current directory of a drive (0 the current drive, 1 A:, ...) as a full
// path, "C:\USR". 15 for a drive that is not there.
uint16_t getDir(uint8_t drive, PathStr& dir);
uint16_t chDir(std::string_view path);
// 0 = A:. A drive that is not there leaves the current one.
void selectDisk(uint8_t drive);
uint8_t currentDisk();

}  // namespace runtime
