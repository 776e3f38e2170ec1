#include "platform/host/core/tick_clock.h"

#include <gtest/gtest.h>

namespace platform::core {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(TickClock, TicksFallDueAt18Point2PerSecondWithoutDrift) {
  TickClock c;
  TickClock::Clock::time_point t0{};
  c.start(t0);
  EXPECT_EQ(c.take(t0 + milliseconds(54), 3), 0);
  EXPECT_EQ(c.nextDue(), t0 + std::chrono::nanoseconds(54925401));
  EXPECT_EQ(c.take(t0 + milliseconds(55), 3), 1);
  EXPECT_EQ(c.take(t0 + milliseconds(55), 3), 0);
  // Taken every second for an hour: every tick arrives, none early.
  int total = 1;
  for (int s = 1; s <= 3600; ++s) {
    for (int n; (n = c.take(t0 + seconds(s), 3)) > 0;) total += n;
  }
  EXPECT_EQ(total, 65543);  // 3600 s * 18.2065
  EXPECT_GT(c.nextDue(), t0 + seconds(3600));
}

TEST(TickClock, StallIsCaughtUpAFewAtATimeAndOnlySoFar) {
  TickClock c;
  TickClock::Clock::time_point t0{};
  c.start(t0);
  TickClock::Clock::time_point later = t0 + seconds(60);
  EXPECT_EQ(c.take(later, 3), 3);
  int total = 3;
  for (int n; (n = c.take(later, 3)) > 0;) {
    EXPECT_LE(n, 3);
    total += n;
  }
  EXPECT_EQ(total, TickClock::kMaxBacklog);
  // And then back on the clock: the next tick is due after `later`.
  EXPECT_GT(c.nextDue(), later);
  EXPECT_LE(c.nextDue(), later + milliseconds(55));
}

TEST(TickClock, BiosCountOfTheTimeOfDay) {
  EXPECT_EQ(ticksSinceMidnight(0, 0, 0, 0), 0u);
  EXPECT_EQ(ticksSinceMidnight(0, 0, 0, 54925401), 0u);
  EXPECT_EQ(ticksSinceMidnight(0, 0, 0, 54925402), 1u);
  EXPECT_EQ(ticksSinceMidnight(1, 0, 0, 0), 65543u);
  EXPECT_EQ(ticksSinceMidnight(12, 0, 0, 0), 786521u);
  // Never the midnight count itself, which the BIOS turns into a new day.
  EXPECT_EQ(ticksSinceMidnight(23, 59, 59, 999999999), 0x1800AFu);
}

}  // namespace
}  // namespace platform::core
