#include "platform/host/core/rest.h"

namespace platform::core {

bool programHooksTimer(Pc& pc) {
  for (uint8_t n : {uint8_t(0x08), uint8_t(0x1C)}) {
    FarPtr v = pc.vector(n);
    // At power-on (and after a start that repaired the vectors of a gone
    // process) the timer's vectors hold the BIOS's handler or nothing.
    if (v.linear() != 0 && v.linear() != pc.biosHandlerAddress(n).linear()) return true;
  }
  return false;
}

RestPolicy::Sleep RestPolicy::decide(Pc& pc, Poll poll) {
  switch (poll) {
    case Poll::Keyboard:
      mouseReads_ = 0;
      if (keepTicking_) return Sleep::UntilTick;
      return programHooksTimer(pc) ? Sleep::UntilChange : Sleep::UntilInput;
    case Poll::Mouse:
      // The menu's wait reads the mouse twice for each read of the
      // keyboard; a longer run of mouse reads is a loop of its own.
      if (mouseReads_ < kMouseReadsOfAKeyWait) {
        ++mouseReads_;
        return Sleep::None;
      }
      return Sleep::UntilTick;
    case Poll::Clock:
      mouseReads_ = kMouseReadsOfAKeyWait;
      return Sleep::UntilTick;
  }
  return Sleep::UntilTick;
}

}  // namespace platform::core
