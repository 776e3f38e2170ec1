#include "platform/host/headless/headless_host.h"

#include "platform/bios/timer.h"
#include "platform/host/headless/input_tap.h"

namespace platform {

namespace {
// Exact play: idles in a row that may pass without a tick. A program that
// needs time there (it waits on the clock) has gone another way than the
// recording, and gets its ticks after all; an `expect` will say so.
constexpr int kIdlesWithoutTicks = 64;
}  // namespace

void ScriptedHost::idle(Pc& pc, Poll poll) {
  InputTap* tap = inputTap();
  if (tap && poll == Poll::Keyboard) tap->rest(pc);
  // Input acts at every input poll; a dump and the end of the script wait
  // for the program's moment of rest, a wait for a key (Poll::Keyboard), so
  // that a shot never catches a half-done operation.
  if (poll != Poll::Clock && script_.step(pc, poll == Poll::Keyboard)) {
    idlesWithoutTicks_ = 0;
    return;
  }
  if (!inner_) {
    // A recording's ticks pass where it had them, in its waits.
    if (script_.exact() && !script_.wantsTicks() && ++idlesWithoutTicks_ < kIdlesWithoutTicks) {
      return;
    }
    idlesWithoutTicks_ = 0;
    pc.timerTick();
    if (tap) tap->ticks(1);
    script_.tickPassed();
    script_.endIfStalled(pc);
    return;
  }
  uint32_t before = pc.timer().tickCount();
  inner_->idle(pc, poll);
  // Ticks the window raised while it slept (the count wraps at midnight).
  uint32_t after = pc.timer().tickCount();
  uint32_t passed = after >= before ? after - before : 1;
  script_.tickPassed(passed);
  script_.endIfStalled(pc);
}

void ScriptedHost::pointerMoved(Pc& pc, int glassX, int glassY) {
  if (inner_) inner_->pointerMoved(pc, glassX, glassY);
}

void ScriptedHost::speakerChanged(Pc& pc) {
  if (inner_) inner_->speakerChanged(pc);
}

void ScriptedHost::shutdown(Pc& pc, int exitCode) {
  if (inner_) inner_->shutdown(pc, exitCode);
}

}  // namespace platform
