/*
 * Counts timer ticks by measuring the whole time since a fixed origin, so that rounding never adds
 * up from one call to the next. take() and takeAll() work out the total due, move raised_ towards
 * it and return the difference, while dueIn() goes from a count back to a time. start() sets the
 * origin they all rely on. The time-of-day functions use the same conversion, from midnight.
 */
#include "platform/host/core/tick_clock.h"

#include <ctime>

namespace platform::core {

namespace {

constexpr int64_t kPitHz = 1193182;
constexpr int64_t kPitCountsPerTick = 65536;
constexpr uint32_t kTicksPerDay = 0x1800B0;

constexpr int64_t kNanosPerSecond = 1000000000;

// Nanoseconds from the origin to tick n: n * 65536 / 1193182 s, in integers
// split at whole seconds so that nothing overflows.
int64_t dueNanos(uint64_t n) {
  int64_t counts = int64_t(n) * kPitCountsPerTick;
  return counts / kPitHz * kNanosPerSecond + (counts % kPitHz) * kNanosPerSecond / kPitHz;
}

// Whole ticks in a span of nanoseconds.
uint64_t ticksIn(int64_t ns) {
  // Multiplying the full span by the rate would overflow 64 bits after little more than two hours.
  // One second gives 1193182 counts, hence 18 ticks.
  int64_t counts =
      ns / kNanosPerSecond * kPitHz + (ns % kNanosPerSecond) * kPitHz / kNanosPerSecond;
  return uint64_t(counts / kPitCountsPerTick);
}

}  // namespace

uint64_t TickClock::takeAll(Clock::time_point now) {
  int64_t elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - origin_).count();
  if (elapsed < 0) return 0;
  uint64_t due = ticksIn(elapsed);
  if (due <= raised_) return 0;
  if (due - raised_ > kTicksPerDay) raised_ = due - kTicksPerDay;
  uint64_t n = due - raised_;
  raised_ = due;
  return n;
}

void TickClock::start(Clock::time_point now) {
  origin_ = now;
  raised_ = 0;
}

int TickClock::take(Clock::time_point now, int maxBatch) {
  int64_t elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - origin_).count();
  if (elapsed < 0) return 0;
  // Ticks due by now: the largest n with dueNanos(n) <= elapsed.
  uint64_t due = ticksIn(elapsed);
  if (due <= raised_) return 0;
  // Dropped ticks count as raised: with 100 due and none raised, raised_ jumps to 64, and a batch
  // of 4 leaves 32 for later calls.
  if (due - raised_ > uint64_t(kMaxBacklog)) raised_ = due - kMaxBacklog;
  uint64_t n = due - raised_;
  if (n > uint64_t(maxBatch)) n = uint64_t(maxBatch > 0 ? maxBatch : 0);
  raised_ += n;
  return int(n);
}

TickClock::Clock::time_point TickClock::dueIn(uint64_t n) const {
  return origin_ + std::chrono::nanoseconds(dueNanos(raised_ + n));
}

uint32_t ticksSinceMidnight(int hour, int minute, int second, int64_t nanoseconds) {
  int64_t ns = ((int64_t(hour) * 60 + minute) * 60 + second) * kNanosPerSecond + nanoseconds;
  uint64_t ticks = ns > 0 ? ticksIn(ns) : 0;
  // A full day comes to about 1573042.7 ticks but kTicksPerDay is 1573040, so the last moments
  // before midnight stay at 1573039.
  return ticks >= kTicksPerDay ? kTicksPerDay - 1 : uint32_t(ticks);
}

uint32_t (*timeOfDayTicks)() = ticksSinceMidnightNow;

uint32_t ticksSinceMidnightNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  time_t secs = ts.tv_sec;
  localtime_r(&secs, &local);
  return ticksSinceMidnight(local.tm_hour, local.tm_min, local.tm_sec, ts.tv_nsec);
}

}  // namespace platform::core
