#pragma once
// The program's one way to the machine: interrupt calls, ports and memory of
// the PC it runs on. The runtime's DOS calls, the grey-scale switch of the
// settings, the drawing and pointer code of graphics/, the hooks of input/,
// the text screen of textmode/ and the start-up and hand-over of the
// application use it; the screens and the editor never do. The launcher uses
// it only to bind a PC of its own for saving the data file.
#include <cstdint>

#include "platform/pc.h"
#include "platform/regs.h"
#include "platform/vga/vga.h"

namespace machine {

using platform::FarPtr;
using platform::Regs;

namespace detail {
extern platform::Pc* boundPc;
extern platform::Vga* boundVga;
[[noreturn]] void noPcBound();
}  // namespace detail

// The PC the program runs on; bound once at start (and by each test).
inline platform::Pc& pc() {
  if (detail::boundPc == nullptr) detail::noPcBound();
  return *detail::boundPc;
}
void bindPc(platform::Pc* pc);

// Video memory is the hot path of all drawing: a read and a write per byte
// of the canvas. The A000 window goes straight to the adapter.
[[gnu::always_inline]] inline uint8_t peekB(uint16_t seg, uint16_t off) {
  uint32_t linear = platform::linearAddress(seg, off);
  if (linear - 0xA0000u < 0x10000u) return detail::boundVga->readWindow(uint16_t(linear));
  return pc().read8(linear);
}
[[gnu::always_inline]] inline void pokeB(uint16_t seg, uint16_t off, uint8_t v) {
  uint32_t linear = platform::linearAddress(seg, off);
  if (linear - 0xA0000u < 0x10000u) {
    detail::boundVga->writeWindow(uint16_t(linear), v);
    return;
  }
  pc().write8(linear, v);
}

inline void intr(uint8_t n, Regs& r) {
  pc().interrupt(n, r);
}
inline uint8_t inPort(uint16_t port) {
  return pc().in8(port);
}
inline void outPort(uint16_t port, uint8_t value) {
  pc().out8(port, value);
}
inline void outPortW(uint16_t port, uint16_t value) {
  pc().out16(port, value);
}
inline uint16_t peekW(uint16_t seg, uint16_t off) {
  return pc().peek16(seg, off);
}
inline void pokeW(uint16_t seg, uint16_t off, uint16_t v) {
  pc().poke16(seg, off, v);
}
inline void disableInterrupts() {
  pc().cli();
}
inline void enableInterrupts() {
  pc().sti();
}
// A host pointer to conventional memory at a far address (below A000:0000),
// for buffers the program shares with the BIOS or the launcher.
inline uint8_t* farToHost(FarPtr p) {
  return pc().memory() + p.linear();
}

}  // namespace machine

namespace machine {
// A native routine at a fresh far address of the PC, for hooks the program
// installs in the vector table or hands to the mouse driver.
inline FarPtr registerHandler(platform::Handler handler) {
  return pc().registerHandler(std::move(handler));
}
inline void chainTo(FarPtr saved, Regs& r) {
  pc().callFar(saved, r);
}
}  // namespace machine
