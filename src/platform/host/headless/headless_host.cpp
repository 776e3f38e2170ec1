#include "platform/host/headless/headless_host.h"

#include <algorithm>

#include "platform/bios/timer.h"
#include "platform/host/headless/input_tap.h"

namespace platform {

namespace {
// Exact play: idles in a row that may pass without a tick. A program that
// needs time there (it waits on the clock) has gone another way than the
// recording, and gets its ticks after all; an `expect` will say so.
constexpr int kIdlesWithoutTicks = 64;
}  // namespace

ScriptedHost::ScriptedHost(ScriptRunner& script, Host* inner) : script_(script), inner_(inner) {
  if (!inner_) return;
  inner_->keepTicking();
  // The section is chosen before its host is made.
  if (!script_.exact()) return;
  inner_->limitTicks([this](uint64_t due) {
    // With the script run out, the front-end's own clock again.
    if (script_.finished()) return due;
    uint64_t granted = std::min(due, budget_);
    budget_ -= granted;
    return granted;
  });
}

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
  if (uint32_t wanted = script_.ticksWanted()) {
    budget_ = wanted;
  } else {
    budget_ = ++idlesWithoutTicks_ >= kIdlesWithoutTicks ? 1 : 0;
  }
  inner_->idle(pc, poll);
  if (pc.timer().tickCount() != before) idlesWithoutTicks_ = 0;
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
