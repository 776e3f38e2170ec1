/*
 * Picks how an idle program may sleep from its last two polls and from whether it handles the
 * timer interrupts itself.
 */
#include "platform/host/rest.h"

namespace platform {

bool programHooksTimer(Pc& pc) {
  for (uint8_t n : {uint8_t(0x08), uint8_t(0x1C)}) {
    FarPtr v = pc.vector(n);
    if (pc.hasHandler(v) && v.linear() != pc.biosHandlerAddress(n).linear()) return true;
  }
  return false;
}

RestPolicy::Sleep RestPolicy::decide(Pc& pc, Poll poll) {
  Poll previous = last_;
  last_ = poll;
  // A loop that polls the keyboard and then the mouse sleeps once a round, at the keyboard poll.
  if (poll == Poll::Mouse && previous == Poll::Keyboard) return Sleep::None;
  if (poll == Poll::Keyboard && !programHooksTimer(pc)) return Sleep::UntilInput;
  return Sleep::UntilTick;
}

}  // namespace platform
