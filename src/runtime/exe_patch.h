#pragma once
// Writing bytes into the program's own executable. Linux refuses to open a
// running executable for writing, so the bytes go into a copy that then
// replaces the original by a rename.
#include <cstdint>
#include <string_view>

namespace runtime {

// `dosPath` names the executable; `offset` is a file offset inside it.
// Returns 0 or the DOS error number; on failure the original is unchanged.
uint16_t patchExecutable(std::string_view dosPath, uint32_t offset, const uint8_t* bytes,
                         uint16_t count);

}  // namespace runtime
