#include "platform/host/headless/headless_host.h"

#include "platform/bios/timer.h"

namespace platform {

void ScriptedHost::idle(Pc& pc, Poll poll) {
  // Input acts at every input poll; a dump and the end of the script wait
  // for the program's moment of rest, a wait for a key (Poll::Keyboard), so
  // that a shot never catches a half-done operation.
  if (poll != Poll::Clock && script_.step(pc, poll == Poll::Keyboard)) return;
  if (!inner_) {
    pc.timerTick();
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
