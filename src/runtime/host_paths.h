#pragma once
// The host's names of the program's own files, asked of DOS (Morvel's F1h):
// writing the running executable and tidying its folder are done on the
// host, since DOS has no call for them.
#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// The host path of a DOS path that exists; 0, or the DOS error number.
uint16_t hostPathOf(std::string_view dosPath, std::string& host, bool& isDirectory);
// The DOS path of a host path, empty when no drive maps it.
std::string dosPathOf(std::string_view hostPath);

}  // namespace runtime
