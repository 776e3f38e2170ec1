#pragma once
// The runtime's own conventional memory, for what int 21h takes by address:
// paths, the DTA of the searches and a transfer buffer for file data. It lies
// at 2000:0000, just below the heap.
#include <cstdint>
#include <string_view>

#include "machine/cpu.h"

namespace runtime::scratch {

constexpr uint16_t kSegment = 0x2000;
constexpr uint16_t kTransfer = 0x0000;  // file data, kTransferSize bytes
constexpr uint16_t kTransferSize = 0x8000;
constexpr uint16_t kPathA = 0x8000;  // 512 bytes each
constexpr uint16_t kPathB = 0x8200;
constexpr uint16_t kDta = 0x8400;   // 128 bytes
constexpr uint16_t kDir = 0x8480;   // 64 bytes
constexpr uint32_t kEnd = 0x29000;  // linear end of the scratch area
constexpr size_t kPathSize = 512;

// Writes an ASCIIZ copy of `text` at kSegment:offset; false when it is too
// long for the path buffer (or holds a NUL, which DOS would cut it at).
bool putPath(uint16_t offset, std::string_view text);

// Calls int 21h; returns 0 or the error number from AX when carry is set.
uint16_t dos(machine::Regs& r);

}  // namespace runtime::scratch
