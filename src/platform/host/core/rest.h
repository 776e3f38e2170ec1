#pragma once
// When a real-time front-end may sleep until input arrives. The program
// waits for a key and no hook of its own (int 08h, int 1Ch) counts the
// ticks: nothing changes until the user acts, so no tick needs raising on
// time; the ticks missed are raised when it wakes, so the clock stays right.
// With a hook that counts them (a clock in a corner of the screen) most
// ticks change nothing either: they may pass unseen for a while and reach
// the hook together, every one and in order, when the front-end wakes.
#include "platform/host/host.h"
#include "platform/pc.h"

namespace platform::core {

// True when a handler of the program stands in the timer's vectors.
bool programHooksTimer(Pc& pc);

class RestPolicy {
 public:
  enum class Sleep : uint8_t {
    None,        // return at once: another idle of the same wait sleeps
    UntilTick,   // the program may be waiting on the time
    UntilInput,  // at rest
    // A key awaited while a hook counts the ticks: until input, a blink
    // phase shown or a second on at the latest, so that what the hook
    // writes shows within a second; the ticks missed are raised on waking.
    UntilChange
  };
  // What an idle with nothing to do may do. A read of the mouse between two
  // reads of the keyboard is part of the keyboard's wait; reads of the mouse
  // alone (a button held, a loop on the time) get their ticks.
  Sleep decide(Pc& pc, Poll poll);
  // Never UntilInput (a script counts real ticks).
  void keepTicking() { keepTicking_ = true; }

 private:
  static constexpr int kMouseReadsOfAKeyWait = 4;
  int mouseReads_ = kMouseReadsOfAKeyWait;  // since the last read of the keyboard
  bool keepTicking_ = false;
};

}  // namespace platform::core
