/*
 * Sends text to a DOS handle in pieces, copying each into the scratch segment and calling function
 * 40h on it; empty text makes no call.
 */
#include "runtime/console.h"

#include <algorithm>

#include "runtime/scratch.h"

namespace runtime {

void writeOutput(std::string_view text, uint16_t handle) {
  while (!text.empty()) {
    uint16_t n = uint16_t(std::min<size_t>(text.size(), scratch::kTransferSize));
    for (uint16_t i = 0; i < n; ++i)
      machine::pokeB(scratch::kSegment, uint16_t(scratch::kTransfer + i), uint8_t(text[i]));
    machine::Regs r;
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = n;
    r.ds = scratch::kSegment;
    r.dx = scratch::kTransfer;
    scratch::dos(r);
    text.remove_prefix(n);
  }
}

}  // namespace runtime
