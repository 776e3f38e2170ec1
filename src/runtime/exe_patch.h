#pragma once
// Writing bytes into the program's own executable. Linux refuses to open a
// running executable for writing, so the bytes go into a copy that then
// replaces the original by a rename.
#include <cstdint>
#include <string_view>

namespace runtime {

// `dosPath` names the executable; `offset` is a file offset inside it.
// Returns 0 or the DOS error number; on failure the original is unchanged.
// An executable the user may not write is left alone (5). SIGTERM, SIGINT
// or SIGHUP during the write remove the copy before the process ends.
// A failure is also said on standard error, in one line with its reason,
// when the process ends (after the front-end has given the screen back).
uint16_t patchExecutable(std::string_view dosPath, uint32_t offset, const uint8_t* bytes,
                         uint16_t count);

// Removes the copies ("MV0192.EXE.XXXXXX") that an earlier process left
// when it was killed during the write; only those older than this process.
void removeLeftoverCopies(std::string_view dosPath);

}  // namespace runtime
