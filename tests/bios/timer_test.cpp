#include "platform/bios/timer.h"

#include <gtest/gtest.h>

#include <memory>

#include "bios/test_host.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"

using namespace platform;

namespace {

struct Machine {
  std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
  TestHost host;
  Pc pc{*image, &host};

  void ticks(int n) {
    for (int i = 0; i < n; ++i) pc.timerTick();
  }
  void speaker(bool on) {
    uint8_t b = pc.in8(0x61);
    pc.out8(0x61, on ? uint8_t(b | 3) : uint8_t(b & ~3));
  }
  void divisor(uint16_t d) {
    pc.out8(0x42, uint8_t(d));
    pc.out8(0x42, uint8_t(d >> 8));
  }
  Regs int1a(uint8_t ah, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = uint16_t(ah << 8);
    r.cx = cx;
    r.dx = dx;
    pc.interrupt(0x1A, r);
    return r;
  }
};

}  // namespace

TEST(Timer, ChannelTwoTakesTheDivisorLowByteThenHigh) {
  Machine m;
  m.pc.out8(0x43, 0xB6);
  m.pc.out8(0x42, 0xDC);
  EXPECT_EQ(m.pc.timer().channel2Divisor(), 0) << "not before the high byte";
  m.pc.out8(0x42, 0x05);
  EXPECT_EQ(m.pc.timer().channel2Divisor(), 1500);
  // A new mode command starts again at the low byte.
  m.pc.out8(0x42, 0x34);
  m.pc.out8(0x43, 0xB6);
  m.pc.out8(0x42, 0xA9);
  m.pc.out8(0x42, 0x04);
  EXPECT_EQ(m.pc.timer().channel2Divisor(), 0x04A9);
  // Low-byte-only access.
  m.pc.out8(0x43, 0x96);
  m.pc.out8(0x42, 0x40);
  EXPECT_EQ(m.pc.timer().channel2Divisor(), 0x40);
}

TEST(Timer, TonesAreRecordedWithTheirLength) {
  Machine m;
  Timer& t = m.pc.timer();
  // The way the program beeps: gate and data on, mode, divisor, wait, off.
  m.speaker(true);
  EXPECT_FALSE(t.speakerOn()) << "channel 2 has no count yet";
  m.pc.out8(0x43, 0xB6);
  m.divisor(1500);
  EXPECT_TRUE(t.speakerOn());
  m.ticks(2);
  m.speaker(false);
  ASSERT_EQ(t.tones().size(), 1u);
  EXPECT_EQ(t.tones()[0].divisor, 1500);
  EXPECT_EQ(t.tones()[0].ticks, 2u);

  // A second beep at the same pitch is one tone; a change of divisor while
  // sounding ends the first.
  m.speaker(true);
  m.pc.out8(0x43, 0xB6);
  m.divisor(1500);
  m.ticks(1);
  m.divisor(1000);
  m.ticks(3);
  m.speaker(false);
  ASSERT_EQ(t.tones().size(), 3u);
  EXPECT_EQ(t.tones()[1].divisor, 1500);
  EXPECT_EQ(t.tones()[1].ticks, 1u);
  EXPECT_EQ(t.tones()[2].divisor, 1000);
  EXPECT_EQ(t.tones()[2].ticks, 3u);

  // Gate alone, or data alone, is silence.
  m.pc.out8(0x61, 0x01);
  m.ticks(1);
  m.pc.out8(0x61, 0x02);
  m.pc.out8(0x61, 0x00);
  EXPECT_EQ(t.tones().size(), 3u);
  EXPECT_GT(m.host.speakerChanges, 6);
}

TEST(Timer, PortBKeepsWhatWasWrittenWithToggling) {
  Machine m;
  m.pc.out8(0x61, 0x03);
  uint8_t a = m.pc.in8(0x61), b = m.pc.in8(0x61);
  EXPECT_EQ(a & 0x0F, 0x03);
  EXPECT_EQ(b & 0x0F, 0x03);
  EXPECT_NE(a & 0x10, b & 0x10) << "refresh bit toggles between reads";
  m.pc.out8(0x61, a & ~3);
  EXPECT_EQ(m.pc.in8(0x61) & 0x03, 0);
}

TEST(Timer, TickCountMidnightAndUserHook) {
  Machine m;
  int userTicks = 0;
  m.pc.setVector(0x1C, m.pc.registerHandler([&](Pc&, Regs&) { ++userTicks; }));
  m.ticks(5);
  Regs r = m.int1a(0x00);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 5);
  EXPECT_EQ(r.al(), 0);
  EXPECT_EQ(userTicks, 5);
  EXPECT_TRUE(m.host.polls.empty()) << "a read of a clock that has moved answers at once";
  m.int1a(0x00);
  ASSERT_EQ(m.host.polls.size(), 1u);
  EXPECT_EQ(m.host.polls[0], Poll::Clock);

  m.int1a(0x01, 0x0018, 0x00AF);  // one tick before midnight
  m.ticks(1);
  EXPECT_EQ(m.pc.timer().tickCount(), 0u);
  r = m.int1a(0x00);
  EXPECT_EQ(r.al(), 1) << "midnight passed";
  EXPECT_EQ(m.int1a(0x00).al(), 0) << "and the flag is cleared by reading";

  // A count beyond a day, left by a program, wraps at the next tick.
  m.int1a(0x01, 0x00FF, 0xFFFF);
  m.ticks(1);
  EXPECT_EQ(m.pc.timer().tickCount(), 0u);
}

TEST(Timer, ClockReadLetsTimePassOnTheDefaultHost) {
  auto image = PcImage::anonymous(PcConfig{});
  Pc pc(*image);
  // Polling a clock that has not moved lets a tick pass; every value is seen.
  uint16_t seen[4];
  for (uint16_t& v : seen) {
    Regs r;
    r.ax = 0x0000;
    pc.interrupt(0x1A, r);
    v = r.dx;
  }
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(uint16_t(seen[2] - seen[0]), 1);
  EXPECT_EQ(seen[3], seen[2]);
}

TEST(Timer, RealTimeClockIsBcd) {
  Machine m;
  Regs t = m.int1a(0x02);
  EXPECT_FALSE(t.carry);
  auto isBcd = [](uint8_t v, int max) {
    return (v & 0x0F) <= 9 && (v >> 4) <= 9 && ((v >> 4) * 10 + (v & 0x0F)) <= max;
  };
  EXPECT_TRUE(isBcd(t.ch(), 23));
  EXPECT_TRUE(isBcd(t.cl(), 59));
  EXPECT_TRUE(isBcd(t.dh(), 60));
  Regs d = m.int1a(0x04);
  EXPECT_EQ(d.ch(), 0x20);
  EXPECT_TRUE(isBcd(d.dh(), 12) && d.dh() != 0);
  EXPECT_TRUE(isBcd(d.dl(), 31) && d.dl() != 0);
}
