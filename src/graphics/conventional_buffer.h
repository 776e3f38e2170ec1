#pragma once
// Far addresses in conventional memory for what the video BIOS and the mouse
// driver read through ES: the palette table, the driver's cursor masks and,
// when the screen font does not already lie there, a copy of it.
//
// Until the runtime heap hands out conventional memory, these live in a
// scratch area the graphics code reserves for itself at linear 1F000h:
//   1F000h   32 bytes  palette table (17 used)
//   1F020h   64 bytes  screen and cursor masks for int 33h function 09h
//   1F100h 8192 bytes  screen font copy (256 glyphs of up to 32 lines)
#include <cstdint>

#include "machine/cpu.h"

namespace graphics {

constexpr uint32_t kScratchLinear = 0x1F000;
constexpr uint16_t kPaletteScratch = 0x0000;
constexpr uint16_t kCursorMaskScratch = 0x0020;
constexpr uint16_t kFontScratch = 0x0100;
constexpr uint16_t kFontScratchSize = 0x2000;

// The far address of byte `offset` of the scratch area.
inline machine::FarPtr scratchAddress(uint16_t offset) {
  return {offset, uint16_t(kScratchLinear >> 4)};
}

// The far address of a host buffer of `size` bytes when it lies wholly in the
// PC's conventional memory; a null pointer otherwise.
machine::FarPtr conventionalAddress(const uint8_t* p, uint32_t size);

// Copies `size` bytes into the scratch area at `offset` and returns their far
// address.
machine::FarPtr copyToScratch(uint16_t offset, const uint8_t* p, uint16_t size);

}  // namespace graphics
