#pragma once
// Standard output through DOS, as the program writes its messages before
// graphics mode and after leaving it.
#include <string_view>

namespace runtime {

void writeOutput(std::string_view text);

}  // namespace runtime
