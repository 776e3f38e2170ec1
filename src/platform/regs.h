#pragma once
// The register file an interrupt call carries, with byte access as on the CPU.
#include <cstdint>

namespace platform {

struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, es = 0, ds = 0;
  bool carry = false;
  bool zero = false;

  uint8_t al() const { return ax & 0xFF; }
  uint8_t ah() const { return ax >> 8; }
  uint8_t bl() const { return bx & 0xFF; }
  uint8_t bh() const { return bx >> 8; }
  uint8_t cl() const { return cx & 0xFF; }
  uint8_t ch() const { return cx >> 8; }
  uint8_t dl() const { return dx & 0xFF; }
  uint8_t dh() const { return dx >> 8; }
  void setAl(uint8_t v) { ax = (ax & 0xFF00) | v; }
  void setAh(uint8_t v) { ax = (ax & 0x00FF) | (v << 8); }
  void setBl(uint8_t v) { bx = (bx & 0xFF00) | v; }
  void setBh(uint8_t v) { bx = (bx & 0x00FF) | (v << 8); }
  void setCl(uint8_t v) { cx = (cx & 0xFF00) | v; }
  void setCh(uint8_t v) { cx = (cx & 0x00FF) | (v << 8); }
  void setDl(uint8_t v) { dx = (dx & 0xFF00) | v; }
  void setDh(uint8_t v) { dx = (dx & 0x00FF) | (v << 8); }
};

// A real-mode far address, stored as in memory: offset first, then segment.
struct FarPtr {
  uint16_t offset = 0;
  uint16_t segment = 0;
  uint32_t linear() const { return ((uint32_t(segment) << 4) + offset) & 0xFFFFF; }
  bool isNull() const { return offset == 0 && segment == 0; }
  friend bool operator==(const FarPtr&, const FarPtr&) = default;
};

inline uint32_t linearAddress(uint16_t segment, uint16_t offset) {
  return ((uint32_t(segment) << 4) + offset) & 0xFFFFF;
}

}  // namespace platform
