#pragma once
// A run-length coded picture of the resource file, seen together with the
// size of the block that holds it, so that nothing reads past the block.
//
//   0  2  width, most significant byte first
//   2  2  height, most significant byte first
//   4  2n runs: high nibble colour, low nibble + next byte the length (0..4095)
#include <cstdint>

namespace graphics {

struct RleImage {
  const uint8_t* data = nullptr;
  uint16_t size = 0;  // bytes of the block

  uint16_t width() const { return size >= 4 ? uint16_t(data[0] << 8 | data[1]) : 0; }
  uint16_t height() const { return size >= 4 ? uint16_t(data[2] << 8 | data[3]) : 0; }
};

}  // namespace graphics
