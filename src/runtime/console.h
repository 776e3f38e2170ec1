#pragma once
// Standard output through DOS, as the program writes its messages before
// graphics mode and after leaving it.
#include <cstdint>
#include <string_view>

namespace runtime {

// Handle 1 is standard output, 2 standard error (which stays off the PC's
// text screen).
void writeOutput(std::string_view text, uint16_t handle = 1);

}  // namespace runtime
