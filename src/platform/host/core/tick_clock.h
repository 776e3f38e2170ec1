#pragma once
// The timer ticks of a real-time front-end: due on the real clock at 18.2065
// a second, measured from a start so that they never drift, handed out a few
// at a time so that a stall (a dragged window, a suspended machine) is caught
// up smoothly rather than all at once.
#include <chrono>
#include <cstdint>

namespace platform::core {

class TickClock {
 public:
  using Clock = std::chrono::steady_clock;
  // Ticks further behind than this are dropped rather than caught up.
  static constexpr int kMaxBacklog = 36;

  void start(Clock::time_point now);
  // How many ticks to raise now: those due by `now`, at most `maxBatch`.
  int take(Clock::time_point now, int maxBatch);
  // All the ticks due by `now` (a day's at most), none dropped: for a clock
  // nobody but the BIOS counts, which may have slept.
  uint64_t takeAll(Clock::time_point now);
  // When the next tick falls due.
  Clock::time_point nextDue() const { return dueIn(1); }
  // When the n-th tick from those handed out so far falls due.
  Clock::time_point dueIn(uint64_t n) const;
  // The ticks handed out since the start (a count that only grows).
  uint64_t raised() const { return raised_; }

 private:
  Clock::time_point origin_{};
  uint64_t raised_ = 0;  // ticks handed out since origin_
};

// The BIOS tick count for a local time of day (0040:006C counts from midnight).
uint32_t ticksSinceMidnight(int hour, int minute, int second, int64_t nanoseconds);
// The same for the host's local time now.
uint32_t ticksSinceMidnightNow();
// Where a front-end takes the time of day from when it starts:
// ticksSinceMidnightNow, or a test's own fixed time.
extern uint32_t (*timeOfDayTicks)();

}  // namespace platform::core
