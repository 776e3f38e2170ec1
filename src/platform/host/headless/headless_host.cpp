#include "platform/host/headless/headless_host.h"

#include <algorithm>
#include <thread>

#include "platform/bios/timer.h"
#include "platform/host/headless/input_tap.h"

namespace platform {

namespace {
// Exact play: idles in a row that may pass without a tick. A program that
// needs time there (it waits on the clock) has gone another way than the
// recording, and gets its ticks after all; an `expect` will say so.
constexpr int kIdlesWithoutTicks = 64;
// Exact play in real time: of idles in a row that pass no tick, those that
// the front-end sees (it may wait for its clock at each).
constexpr int kIdlesAFrontEndSees = 16;
// 65536 / 1193182 s.
constexpr auto kTickPeriod = std::chrono::nanoseconds(54925439);
}  // namespace

ScriptedHost::ScriptedHost(ScriptRunner& script, Host* inner) : script_(script), inner_(inner) {
  if (!inner_) return;
  inner_->keepTicking();
  // The section is chosen before its host is made.
  if (!script_.exact()) return;
  // A recording's ticks are the script's to raise, at the idles headless
  // play raises them, on the front-end's clock; with the script run out the
  // front-end's own clock raises them again.
  inner_->playRecording([this] { return !script_.finished(); });
}

bool ScriptedHost::exactTickDue() {
  // A recording's ticks pass where it had them, in its waits.
  if (script_.wantsTicks() || ++idlesWithoutTicks_ >= kIdlesWithoutTicks) {
    idlesWithoutTicks_ = 0;
    return true;
  }
  return false;
}

void ScriptedHost::tick(Pc& pc) {
  pc.timerTick();
  if (InputTap* tap = inputTap()) tap->ticks(1);
  script_.tickPassed();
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
    if (!script_.exact() || exactTickDue()) tick(pc);
    script_.endIfStalled(pc);
    return;
  }
  if (script_.exact()) {
    // The front-end shows and reads what it does (its clock raising
    // nothing); the ticks come as headless, one an idle, each when due.
    // Idles that pass no tick do not each wait for the front-end's clock.
    bool due = exactTickDue();
    if (due || idlesWithoutTicks_ % kIdlesAFrontEndSees == 0) inner_->idle(pc, poll);
    if (due) {
      Clock::time_point now = Clock::now();
      if (now < nextTick_) std::this_thread::sleep_for(nextTick_ - now);
      nextTick_ = std::max(now, nextTick_) + kTickPeriod;
      tick(pc);
    }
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
