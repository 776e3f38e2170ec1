#pragma once
// Far addresses in conventional memory for what the video BIOS and the mouse
// driver read through ES: the palette table, the driver's cursor masks and,
// when the screen font does not already lie there, a copy of it. Copies come
// from the runtime heap.
#include <cstdint>

#include "machine/cpu.h"

namespace graphics {

// The far address of a host buffer of `size` bytes when it lies wholly in the
// PC's conventional memory; a null pointer otherwise.
machine::FarPtr conventionalAddress(const uint8_t* p, uint32_t size);

// A copy of `size` bytes in conventional memory for one BIOS or driver call,
// given back to the heap when it goes out of scope. at() is null when the
// heap had no room.
class ConventionalCopy {
 public:
  ConventionalCopy(const uint8_t* p, uint16_t size);
  ~ConventionalCopy();
  ConventionalCopy(const ConventionalCopy&) = delete;
  ConventionalCopy& operator=(const ConventionalCopy&) = delete;
  machine::FarPtr at() const { return at_; }

 private:
  machine::FarPtr at_;
  uint16_t size_;
};

}  // namespace graphics
