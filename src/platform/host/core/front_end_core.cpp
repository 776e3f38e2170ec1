#include "platform/host/core/front_end_core.h"

#include <algorithm>

#include "platform/bios/timer.h"
#include "platform/host/headless/input_tap.h"
#include "platform/pc.h"
#include "platform/vga/vga.h"

namespace platform::core {

namespace {
// Ticks raised at one idle point at most while a hook of the program runs
// on them.
constexpr int kTickBatch = 3;
// How long a hook of the program may go unseen.
constexpr auto kUnseenAtMost = std::chrono::seconds(1);
}  // namespace

void PcClock::start(Pc& pc, Clock::time_point now) {
  pc.timer().setTimeOfDay(timeOfDayTicks());
  ticks_.start(now);
}

bool PcClock::raise(Pc& pc, Clock::time_point now, bool missed) {
  if (!pc.interruptsEnabled()) return false;
  uint64_t n = !programHooksTimer(pc) ? ticks_.takeAll(now)
               : missed               ? uint64_t(ticks_.take(now, TickClock::kMaxBacklog))
                                      : uint64_t(ticks_.take(now, kTickBatch));
  if (paused_ && n > 0 && paused_()) n = 0;
  for (uint64_t i = 0; i < n; ++i) pc.timerTick();
  if (InputTap* tap = inputTap(); tap && n > 0) tap->ticks(n);
  return n > 0;
}

bool FramePacer::changed(Pc& pc) const {
  return !once_ || pc.vga().displayGeneration() != generation_;
}

bool FramePacer::due(Pc& pc, Clock::time_point now) const {
  return pending(pc) && (!once_ || now >= last_ + period_);
}

Clock::time_point FramePacer::next(Pc& pc) const {
  return pending(pc) ? last_ + period_ : Clock::time_point::max();
}

void FramePacer::shown(uint64_t generation) {
  generation_ = generation;
  once_ = true;
  repaint_ = false;
}

FrontEndCore::FrontEndCore(Face& face, Options options)
    : face_(face),
      input_(options.input),
      detailedLog_(options.detailedLog),
      drawsBlink_(options.drawsBlink) {
  input_.setLog(&log_);
}

void FrontEndCore::start(Pc& pc) {
  log_.openFromEnvironment(detailedLog_);
  clock_.start(pc, Clock::now());
}

bool FrontEndCore::handOver(Pc& pc, Poll poll, bool missedTicks) {
  InputTap* tap = inputTap();
  if (tap) tap->handOver(true);
  bool acted = input_.deliver(pc, poll, clock_.raised());
  inputSinceUnseen_ = inputSinceUnseen_ || acted;
  acted = clock_.raise(pc, Clock::now(), missedTicks) || acted;
  if (tap) tap->handOver(false);
  return acted;
}

Clock::time_point FrontEndCore::unseenUntil(Pc& pc, Clock::time_point now) {
  // What the user did may have set the hook going (a screen with a clock
  // opened): its first tick comes on time.
  if (inputSinceUnseen_) {
    inputSinceUnseen_ = false;
    return clock_.nextDue();
  }
  Clock::time_point until = now + kUnseenAtMost;
  // The BIOS count moves with the ticks raised, and the phases with it.
  uint32_t phase = drawsBlink_ ? pc.vga().ticksToNextBlinkPhase() : 0;
  if (phase != 0) until = std::min(until, clock_.dueIn(phase));
  return until;
}

void FrontEndCore::presentIfDue(Pc& pc, Clock::time_point now) {
  if (!frames_.due(pc, now)) return;
  bool changed = frames_.changed(pc);
  uint64_t generation = pc.vga().displayGeneration();
  face_.present(pc, changed);
  frames_.shown(generation);
  frames_.shownAt(now);
}

void FrontEndCore::idle(Pc& pc, Poll poll) {
  // The moment a replay checks what the user sees: a wait for a key with
  // nothing on its way, before this idle's input and ticks.
  if (InputTap* tap = inputTap();
      tap && poll == Poll::Keyboard && input_.empty() && pc.interruptsEnabled()) {
    tap->rest(pc);
  }
  face_.read(pc, 0);
  bool acted = handOver(pc, poll);
  presentIfDue(pc, Clock::now());
  RestPolicy::Sleep sleep = rest_.decide(pc, poll);
  // The first idle after something happened returns at once: the program
  // gets to handle it (and draw) before anything waits.
  if (acted || actedLast_ || sleep == RestPolicy::Sleep::None) {
    actedLast_ = acted;
    return;
  }
  if (face_.inputElsewhere()) {
    actedLast_ = false;
    return;
  }
  // At rest (a key awaited, no hook of the program on the timer) only
  // input, a frame due and the front-end's own business wake it.
  // With a hook on the timer that shows nothing on most ticks, the ticks
  // wait until something may show.
  bool unseen = sleep == RestPolicy::Sleep::UntilChange && input_.empty();
  bool resting = (sleep == RestPolicy::Sleep::UntilInput && input_.empty()) || unseen;
  Clock::time_point now = Clock::now();
  Clock::time_point wake = unseen    ? unseenUntil(pc, now)
                           : resting ? Clock::time_point::max()
                                     : clock_.nextDue();
  wake = std::min({wake, frames_.next(pc), face_.wakeBy(resting, now)});
  int timeoutMs = -1;
  if (wake != Clock::time_point::max()) {
    // Rounded up, so that a wake-up never comes just before the deadline
    // and spins; at most a second, so that nothing is missed for long.
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(wake - now).count();
    timeoutMs = int(std::clamp<int64_t>((us + 999) / 1000, 0, 1000));
  }
  face_.read(pc, timeoutMs);
  acted = handOver(pc, poll, unseen);
  presentIfDue(pc, Clock::now());
  face_.woke();
  actedLast_ = acted;
}

}  // namespace platform::core
