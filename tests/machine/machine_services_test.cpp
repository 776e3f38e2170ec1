/*
 * Exercises the machine layer's video, timing, interrupt vector and counted string helpers against
 * a PC booted inside the test. The helpers take no PC argument, so a Fixture has to exist before
 * video, timing or vector calls are made. Results are then read back through the helpers or
 * straight from the booted PC's timer, ports and vectors. The string helpers work on their
 * arguments and are tested without a PC.
 */
#include <gtest/gtest.h>

#include "machine/cpu.h"
#include "machine/timing.h"
#include "machine/video.h"
#include "platform/bios/timer.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "support/booted_pc.h"

namespace {

// A rejected option string fails the test through EXPECT_TRUE but still returns a config, since
// gtest's ASSERT macros cannot be used in a function that returns a value.
platform::PcConfig configOf(const char* options) {
  std::string error;
  platform::PcConfig config;
  EXPECT_TRUE(platform::parsePcConfig(options, config, error)) << error;
  return config;
}

struct Fixture : support::BootedPc {
  // The base class is constructed first, so the PC is already booted when the video services are
  // initialised.
  explicit Fixture(const char* options = "") : support::BootedPc(configOf(options)) {
    machine::initVideoServices();
  }
};

TEST(VideoServices, AdapterAndDisplayByConfiguration) {
  struct Case {
    const char* options;
    machine::AdapterKind adapter;
    bool mono;
  } cases[] = {
      {"", machine::Vga, false},
      {"display=mono", machine::Vga, true},
      {"adapter=ega", machine::Ega, false},
      {"adapter=ega64k", machine::Ega64K, false},
      {"adapter=cga", machine::Cga, false},
      {"adapter=mda", machine::Monochrome, true},
  };
  for (const auto& c : cases) {
    Fixture f(c.options);
    EXPECT_EQ(machine::detectAdapter(), c.adapter) << c.options;
    EXPECT_EQ(machine::isMonochromeDisplay(), c.mono) << c.options;
  }
}

TEST(VideoServices, ModesSegmentsAndTheMonochromeAdapter) {
  Fixture f;
  machine::setVideoMode(0x12);
  EXPECT_EQ(machine::getVideoMode(), 0x12);
  EXPECT_EQ(machine::videoSegment, 0xA000);
  machine::setVideoMode(0x03);
  EXPECT_EQ(machine::videoSegment, 0xB800);
  EXPECT_EQ(machine::textColumns, 80);
  EXPECT_EQ(machine::textRows, 25);

  // Mode 7 stays: the screen is only cleared with attribute 07h.
  Fixture mono("adapter=mda");
  ASSERT_EQ(machine::getVideoMode(), 7);
  // A visible character is planted so that the blank read back below proves the screen was
  // cleared.
  machine::pokeB(0xB000, 0, 'X');
  machine::setVideoMode(0x12);
  EXPECT_EQ(machine::getVideoMode(), 7);
  EXPECT_EQ(machine::videoSegment, 0xB000);
  EXPECT_EQ(machine::peekB(0xB000, 0), ' ');
  EXPECT_EQ(machine::peekB(0xB000, 1), 0x07);
}

TEST(VideoServices, CursorAndCellOffsets) {
  Fixture f;
  machine::setCursorPosition(1, 1);
  EXPECT_EQ(machine::cursorColumn(), 1);
  EXPECT_EQ(machine::cursorRow(), 1);
  machine::setCursorPosition(80, 25);
  EXPECT_EQ(machine::cursorColumn(), 80);
  EXPECT_EQ(machine::cursorRow(), 25);
  EXPECT_EQ(machine::textCellOffset(1, 1), 0);
  // Positions count from 1 and a cell takes two bytes: (24 * 80 + 79) * 2 = 3998.
  EXPECT_EQ(machine::textCellOffset(80, 25), 3998);
}

TEST(MachineTiming, WaitsAndTheBeep) {
  Fixture f;
  uint32_t start = f.pc->timer().tickCount();
  machine::waitTicks(0);
  // One tick of slack, as the timer may advance between the two readings.
  EXPECT_LE(f.pc->timer().tickCount() - start, 1u) << "a wait of no ticks ends at once";
  uint32_t before = f.pc->timer().tickCount();
  machine::waitTicks(5);
  EXPECT_EQ(f.pc->timer().tickCount() - before, 5u);

  machine::beep(1500, 2);
  ASSERT_EQ(f.pc->timer().tones().size(), 1u);
  EXPECT_EQ(f.pc->timer().tones()[0].divisor, 1500);
  EXPECT_EQ(f.pc->timer().tones()[0].ticks, 2u);
  // Bits 0 and 1 of port 61h gate the speaker, so both must be clear once the beep ends.
  EXPECT_EQ(f.pc->in8(0x61) & 0x03, 0);
}

TEST(MachineTiming, VectorsThroughDos) {
  Fixture f;
  platform::FarPtr hook = machine::registerHandler([](platform::Pc&, platform::Regs&) {});
  platform::FarPtr saved;
  machine::getInterruptVector(0x09, saved);
  machine::setInterruptVector(0x09, hook);
  platform::FarPtr now;
  machine::getInterruptVector(0x09, now);
  EXPECT_EQ(now, hook);
  machine::setInterruptVector(0x09, saved);
  EXPECT_EQ(f.pc->vector(0x09), saved);
}

TEST(MachineStrings, TrimFillAndSubtract) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"  A B  ", "A B"}, {"    ", ""}, {"AB", "AB"}, {"", ""}};
  for (const auto& c : cases) {
    CountedString<20> s(c.in);
    machine::trimSpaces(s);
    EXPECT_EQ(s.str(), c.out) << '"' << c.in << '"';
  }
  CountedString<20> s;
  machine::fillString(s, 20, ' ');
  EXPECT_EQ(s.str(), std::string(20, ' '));
  machine::fillString(s, 0, ' ');
  EXPECT_TRUE(s.empty());
  uint16_t v = 10;
  machine::subtractIf(v, 3, 0);
  EXPECT_EQ(v, 10);
  // The subtraction wraps at 16 bits: 10 - 11 gives FFFFh.
  machine::subtractIf(v, 11, 1);
  EXPECT_EQ(v, uint16_t(0xFFFF));
}

}  // namespace
