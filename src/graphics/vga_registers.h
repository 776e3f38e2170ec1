#pragma once
// The VGA registers the drawing code programs, each written with one 16-bit
// OUT (index in the low byte, value in the high byte).
#include <cstdint>

#include "machine/cpu.h"

namespace graphics {

// Graphics Controller, port 3CEh.
//   0 Set/Reset          colour written to the planes enabled in register 1
//   1 Enable Set/Reset   planes that take Set/Reset instead of the CPU byte
//   3 Data Rotate        bits 4-3 function: 0 replace, 1 AND, 2 OR, 3 XOR
//   4 Read Map Select    plane a read-mode-0 read returns
//   5 Graphics Mode      bits 1-0 write mode, bit 3 read mode
//   7 Colour Don't Care  planes the read-mode-1 compare looks at
//   8 Bit Mask           pixels a write may change
constexpr uint16_t kGraphicsPort = 0x3CE;
constexpr uint8_t kSetReset = 0x00;
constexpr uint8_t kEnableSetReset = 0x01;
constexpr uint8_t kDataRotate = 0x03;
constexpr uint8_t kReadMapSelect = 0x04;
constexpr uint8_t kGraphicsMode = 0x05;
constexpr uint8_t kColourDontCare = 0x07;
constexpr uint8_t kBitMask = 0x08;

// Sequencer, port 3C4h. 2 Map Mask: planes a CPU write reaches.
constexpr uint16_t kSequencerPort = 0x3C4;
constexpr uint8_t kMapMask = 0x02;

// The Graphics Controller is the adapter's own, as the A000 window is: its
// word OUT goes straight to it.
inline void setGraphicsRegister(uint8_t index, uint8_t value) {
  machine::detail::boundVga->gcWord(uint16_t(index | (value << 8)));
}

inline void setSequencerRegister(uint8_t index, uint8_t value) {
  machine::outPortW(kSequencerPort, uint16_t(index | (value << 8)));
}

// A read that loads the four latches, then a write of `value` through them.
[[gnu::always_inline]] inline void latchAndWrite(uint16_t segment, uint16_t offset, uint8_t value) {
  machine::peekB(segment, offset);
  machine::pokeB(segment, offset, value);
}

// `count` such reads and writes of `value`, from `offset` on.
[[gnu::always_inline]] inline void latchAndWriteRun(uint16_t segment, uint16_t offset,
                                                    uint16_t count, uint8_t value) {
  uint32_t linear = platform::linearAddress(segment, offset);
  if (linear >= 0xA0000u && linear - 0xA0000u + count <= 0x10000u) {
    machine::detail::boundVga->latchAndWriteRun(uint16_t(linear), count, value);
    return;
  }
  for (; count > 0; --count) latchAndWrite(segment, offset++, value);
}

}  // namespace graphics
