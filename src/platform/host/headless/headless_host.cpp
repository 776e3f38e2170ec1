#include "platform/host/headless/headless_host.h"

#include "platform/bios/timer.h"

namespace platform {

void ScriptedHost::idle(Pc& pc, Poll poll) {
  if (poll == Poll::Keyboard) {
    mouseIdles_ = 0;
    if (script_.step(pc)) return;
  } else if (poll == Poll::Mouse) {
    // A read of the mouse position is often made in passing (the view switch,
    // a button held down): input events act there, but a dump and the end of
    // the script wait until the program waits for a key, so a shot never
    // catches a half-done redraw, unless the program does nothing but read
    // the mouse for a long while.
    if (script_.step(pc, ++mouseIdles_ > kMouseIdlesBeforeSteady)) return;
  }
  if (!inner_) {
    pc.timerTick();
    script_.tickPassed();
    return;
  }
  uint32_t before = pc.timer().tickCount();
  // The script's waits count real ticks: the front-end may never rest.
  inner_->idle(pc, Poll::Clock);
  // Ticks the window raised while it slept (the count wraps at midnight).
  uint32_t after = pc.timer().tickCount();
  uint32_t passed = after >= before ? after - before : 1;
  script_.tickPassed(passed);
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
