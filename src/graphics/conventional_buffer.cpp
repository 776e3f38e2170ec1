/*
 * Turns host pointers into segment and offset, and keeps heap copies that live as long as their
 * object.
 */
#include "graphics/conventional_buffer.h"

#include <cstring>

#include "runtime/heap.h"

namespace graphics {

machine::FarPtr conventionalAddress(const uint8_t* p, uint32_t size) {
  const uint8_t* base = machine::pc().memory();
  constexpr uint32_t kConventionalEnd = 0xA0000;
  if (p < base || p >= base + kConventionalEnd) return {};
  uint32_t linear = uint32_t(p - base);
  // Subtracting, not adding, keeps a huge size from wrapping past the check.
  if (size > kConventionalEnd - linear) return {};
  // Linear 0x12345 gives segment 0x1234 and offset 5.
  return {uint16_t(linear & 0x0F), uint16_t(linear >> 4)};
}

ConventionalCopy::ConventionalCopy(const uint8_t* p, uint16_t size)
    : at_(runtime::heapAlloc(size)), size_(size) {
  if (!at_.isNull()) std::memcpy(machine::farToHost(at_), p, size);
}

ConventionalCopy::~ConventionalCopy() {
  runtime::heapFree(at_, size_);
}

}  // namespace graphics
