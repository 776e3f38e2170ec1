/*
 * Puts text where DOS can read it and calls int 21h.
 */
#include "runtime/scratch.h"

namespace runtime::scratch {

bool putPath(uint16_t offset, std::string_view text) {
  // Leaves room for the closing NUL, so 511 characters fit.
  if (text.size() >= kPathSize || text.find('\0') != std::string_view::npos) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    machine::pokeB(kSegment, uint16_t(offset + i), uint8_t(text[i]));
  }
  machine::pokeB(kSegment, uint16_t(offset + text.size()), 0);
  return true;
}

uint16_t dos(machine::Regs& r) {
  // Cleared first, as some services leave carry untouched.
  r.carry = false;
  machine::intr(0x21, r);
  return r.carry ? r.ax : 0;
}

}  // namespace runtime::scratch
