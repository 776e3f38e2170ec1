#pragma once
// Puts the runtime's module state back to program start: the status word
// and the heap. The arguments stay as initArgs set them.
#include <cstdint>

namespace runtime {

void initRuntime();

// Ends the program with an exit code, through DOS (int 21h function 4Ch).
[[noreturn]] void halt(uint8_t code);

}  // namespace runtime
