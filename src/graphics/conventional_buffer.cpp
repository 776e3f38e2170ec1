#include "graphics/conventional_buffer.h"

#include <cstring>

namespace graphics {

machine::FarPtr conventionalAddress(const uint8_t* p, uint32_t size) {
  const uint8_t* base = machine::pc().memory();
  constexpr uint32_t kConventionalEnd = 0xA0000;
  if (p < base || p >= base + kConventionalEnd) return {};
  uint32_t linear = uint32_t(p - base);
  if (size > kConventionalEnd - linear) return {};
  return {uint16_t(linear & 0x0F), uint16_t(linear >> 4)};
}

machine::FarPtr copyToScratch(uint16_t offset, const uint8_t* p, uint16_t size) {
  machine::FarPtr at = scratchAddress(offset);
  std::memcpy(machine::farToHost(at), p, size);
  return at;
}

}  // namespace graphics
