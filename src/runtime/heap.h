#pragma once
// A heap in conventional memory, for buffers whose far address the BIOS or
// the launcher follows (the screen font, palette tables, the hand-over
// record). It spans linear 29000h to 9FFFFh; the bookkeeping stays on the host.
#include <cstdint>

#include "machine/cpu.h"

namespace runtime {

constexpr uint32_t kHeapStart = 0x29000;
constexpr uint32_t kHeapEnd = 0xA0000;

// Empties the heap.
void heapInit();
// A zeroed block at a paragraph (offset 0); null when it cannot be had.
machine::FarPtr heapAlloc(uint32_t size);
// Gives a block back. A pointer the heap did not hand out is ignored.
void heapFree(machine::FarPtr p, uint32_t size);
// The largest block that can be had now.
uint32_t heapMaxAvail();

}  // namespace runtime
