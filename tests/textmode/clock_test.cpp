// The text-mode clock: the tick arithmetic and the interrupt 08h hook.
#include "textmode/clock.h"

#include <gtest/gtest.h>

#include "common/bios_data_layout.h"
#include "support/menu_fixture.h"
#include "textmode/text_windows.h"

namespace {

using menu_test::MenuFixture;

// Checks the clock in two parts: the conversion of a tick count to hours and minutes on its own,
// then the interrupt 08h hook on the test machine. The hook tests set the BIOS tick count, raise
// timer interrupts by hand and read the result from text memory. The BIOS handler counts the tick
// before the hook reads it, so a test sets the count one below the time it expects.
TEST(ClockTime, TicksGiveHoursAndMinutes) {
  struct Case {
    uint32_t ticks;
    uint8_t hours, minutes;
  } cases[] = {
      {0, 0, 0}, {65543, 0, 59}, {65544, 1, 0}, {0x1800AF, 23, 59}, {786520, 11, 59},
  };
  for (const auto& c : cases) {
    // 99 is no valid hour or minute, so an output left unwritten fails the case.
    uint8_t h = 99, m = 99;
    textmode::ticksToTime(c.ticks, h, m);
    EXPECT_EQ(h, c.hours) << c.ticks;
    EXPECT_EQ(m, c.minutes) << c.ticks;
  }
}

class Clock : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    machine::setVideoMode(0x03);
    textmode::initTextWindows();
  }
  void TearDown() override {
    // Also runs after a test has stopped the clock itself, so a second stop must do no harm.
    textmode::stopClock();
    MenuFixture::TearDown();
  }
  void setTicks(uint32_t t) {
    pc_->poke16(bda::kSegment, bda::kTicksLow, uint16_t(t));
    pc_->poke16(bda::kSegment, bda::kTicksHigh, uint16_t(t >> 16));
  }
  uint32_t ticks() {
    return uint32_t(pc_->peek16(bda::kSegment, bda::kTicksHigh)) << 16 |
           pc_->peek16(bda::kSegment, bda::kTicksLow);
  }
  std::string cells(uint8_t column, uint8_t row, int n, bool attributes) {
    std::string s;
    for (int i = 0; i < n; ++i)
      s += char(pc_->read8(0xB8000 + ((row - 1) * 80 + column - 1 + i) * 2 + (attributes ? 1 : 0)));
    return s;
  }
};

TEST_F(Clock, FirstTickWritesTheTimeThenOncePerInterval) {
  const platform::FarPtr before = pc_->vector(0x08);
  textmode::startClock(69, 1, 0x7F);
  // The BIOS handler runs first: the hook reads 65544, one o'clock.
  setTicks(65543);
  pc_->timerTick();
  EXPECT_EQ(cells(69, 1, 7, false), " 01:00 ");
  // The fourth cell is the colon: 7Fh with bit 7 set gives FFh.
  EXPECT_EQ(cells(69, 1, 7, true), "\x7F\x7F\x7F\xFF\x7F\x7F\x7F");
  EXPECT_EQ(ticks(), 65544u);

  setTicks(500000);
  pc_->write8(0xB8000 + 68 * 2, 'x');
  for (int i = 0; i < textmode::kClockInterval - 1; ++i) pc_->timerTick();
  EXPECT_EQ(cells(69, 1, 1, false), "x") << "written before the interval was over";
  EXPECT_EQ(ticks(), 500000u + textmode::kClockInterval - 1) << "the BIOS count kept running";
  // The next tick is the one that completes the interval; it raises the count to 1800AFh, which
  // the table above gives as 23:59.
  setTicks(0x1800AE);
  pc_->timerTick();
  EXPECT_EQ(cells(69, 1, 7, false), " 23:59 ");

  textmode::stopClock();
  EXPECT_EQ(pc_->vector(0x08).linear(), before.linear());
  pc_->write8(0xB8000 + 68 * 2, 'x');
  for (int i = 0; i < textmode::kClockInterval + 1; ++i) pc_->timerTick();
  EXPECT_EQ(cells(69, 1, 1, false), "x") << "the stopped clock still writes";
}

TEST_F(Clock, SecondStartDoesNotChainToItself) {
  const platform::FarPtr before = pc_->vector(0x08);
  textmode::startClock(69, 1, 0x7F);
  // If this start saved the current vector again, the hook would have itself as the handler to
  // call next. One stop must still bring back the vector from before both starts.
  textmode::startClock(1, 1, 0x70);
  setTicks(100);
  pc_->timerTick();
  EXPECT_EQ(ticks(), 101u) << "each interrupt counts one tick";
  textmode::stopClock();
  EXPECT_EQ(pc_->vector(0x08).linear(), before.linear());
}

}  // namespace
