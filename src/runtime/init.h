#pragma once
// Puts the runtime's module state back to program start: the status word
// and the heap. The arguments stay as initArgs set them.
namespace runtime {

void initRuntime();

}  // namespace runtime
