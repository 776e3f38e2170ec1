#pragma once
// Command-line arguments and environment variables.
#include <cstdint>
#include <string_view>

#include "runtime/files.h"

namespace runtime {

void initArgs(int argc, char** argv);
uint16_t paramCount();
// 0: the full DOS path of the running executable (from /proc/self/exe,
// through the drive map); 1 on: the arguments as given; empty beyond them.
PathStr paramStr(uint16_t index);
// Empty when the variable is not set.
PathStr getEnv(std::string_view name);

}  // namespace runtime
