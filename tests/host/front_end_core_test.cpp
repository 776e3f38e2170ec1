// The rhythm every real-time front-end gets from the core: what an idle
// point hands over, when it shows a frame, and how long it may sleep.
#include "platform/host/core/front_end_core.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/bios/timer.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"

namespace platform::core {
namespace {

// A face whose device never reports anything: it records the waits the
// core asks of it (and sleeps through those that end) and the frames it shows.
struct RecordingFace : FrontEndCore::Face {
  std::vector<int> waits;  // the timeouts of the reads that may wait
  int frames = 0;
  bool sleeps = true;
  void read(Pc&, int timeoutMs) override {
    if (timeoutMs == 0) return;
    waits.push_back(timeoutMs);
    if (timeoutMs > 0 && sleeps) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
  }
  void present(Pc&, bool) override { ++frames; }
};

struct Rig {
  std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
  Pc pc{*image};
  RecordingFace face;
  FrontEndCore core;
  explicit Rig(FrontEndCore::Options options = {}) : core(face, options) { core.start(pc); }
  // Idles until one waits (a tick falling due makes an idle return at once).
  void idleUntilAWait(Poll poll) {
    face.waits.clear();
    for (int i = 0; i < 3 && face.waits.empty(); ++i) idle(poll);
  }
  void hookTimer() {
    pc.setVector(0x1C, pc.registerHandler([](Pc&, Regs&) {}));
  }
  void int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    pc.interrupt(0x10, r);
  }
  void idle(Poll poll, int n = 1) {
    for (int i = 0; i < n; ++i) core.idle(pc, poll);
  }
};

constexpr int kUntilInput = -1;
constexpr int kOneTick = 55;  // ms, rounded up

TEST(FrontEndCore, SleepsUntilInputOnlyAtRestAndNeverPastATickOtherwise) {
  const struct {
    const char* what;
    bool hook, keepTicking;
    Poll poll;
    int longest;  // ms
  } cases[] = {
      {"a key awaited, nothing on the timer", false, false, Poll::Keyboard, kUntilInput},
      {"a key awaited while a hook counts the ticks", true, false, Poll::Keyboard, 1000},
      {"a hook, and a wait on the clock", true, false, Poll::Clock, kOneTick},
      {"a hook, and a loop on the mouse", true, false, Poll::Mouse, kOneTick},
      {"a script plays its waits on the clock", false, true, Poll::Keyboard, kOneTick},
      {"a wait on the clock", false, false, Poll::Clock, kOneTick},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.face.sleeps = false;
    if (c.hook) rig.hookTimer();
    if (c.keepTicking) rig.core.keepTicking();
    rig.idle(c.poll, 6);  // the first frame, the idle after it, the mouse reads of a key wait
    rig.idleUntilAWait(c.poll);
    ASSERT_EQ(rig.face.waits.size(), 1u);
    if (c.longest == kUntilInput) {
      EXPECT_EQ(rig.face.waits[0], kUntilInput);
    } else {
      EXPECT_GT(rig.face.waits[0], c.longest == kOneTick ? 0 : kOneTick);
      EXPECT_LE(rig.face.waits[0], c.longest);
    }
  }
}

// While a hook only counts, its ticks wait for the front-end to wake and then
// reach it every one, in order, at once.
TEST(FrontEndCore, TicksLeftUnseenReachTheHookEveryOneInOrder) {
  Rig rig;
  static std::vector<uint32_t> seen;  // the BIOS count at each call of the hook
  seen.clear();
  rig.pc.setVector(
      0x1C, rig.pc.registerHandler([](Pc& pc, Regs&) { seen.push_back(pc.timer().tickCount()); }));
  rig.face.sleeps = false;
  rig.idle(Poll::Keyboard, 3);
  rig.face.sleeps = true;
  uint64_t before = rig.core.clock().raised();
  size_t calls = seen.size();
  rig.idleUntilAWait(Poll::Keyboard);
  ASSERT_EQ(rig.face.waits.size(), 1u);
  EXPECT_GE(rig.face.waits[0], 900);
  // A second asleep: its 18 ticks, none held back for later idles.
  uint64_t raised = rig.core.clock().raised() - before;
  EXPECT_GE(raised, 18u);
  ASSERT_EQ(seen.size() - calls, raised);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] + 1) << i;
}

// A key may open a screen whose hook shows on its first tick (a clock):
// that tick comes on time, the ones after it wait again.
TEST(FrontEndCore, AfterInputTheHookGetsItsNextTickOnTime) {
  Rig rig;
  rig.face.sleeps = false;
  rig.hookTimer();
  rig.idle(Poll::Keyboard, 3);
  rig.core.input().key({0x1E}, {0x9E});
  rig.idle(Poll::Keyboard, 2);
  std::vector<int> waits;
  for (int i = 0; i < 2; ++i) {
    rig.idleUntilAWait(Poll::Keyboard);
    ASSERT_EQ(rig.face.waits.size(), 1u);
    waits.push_back(rig.face.waits[0]);
  }
  EXPECT_LE(waits[0], kOneTick);
  EXPECT_GT(waits[1], kOneTick);
}

// A text cursor or blinking characters that the front-end draws end the sleep
// on the tick of their next phase; one that blinks by itself does not.
TEST(FrontEndCore, ABlinkPhaseShownEndsTheSleepOfAHook) {
  const struct {
    const char* what;
    bool drawsBlink, cursor, blink;
    int shortest, longest;  // ms
  } cases[] = {
      {"the cursor blinks", true, true, false, 0, 4 * kOneTick},
      {"characters blink", true, false, true, 0, 8 * kOneTick},
      {"nothing blinks", true, false, false, 8 * kOneTick, 1000},
      {"the terminal blinks them", false, true, true, 8 * kOneTick, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig({.input = {}, .drawsBlink = c.drawsBlink});
    rig.face.sleeps = false;
    rig.hookTimer();
    rig.int10(0x0003);
    rig.int10(0x0100, 0, c.cursor ? 0x0D0E : 0x2000);
    rig.int10(0x1003, c.blink ? 1 : 0);
    rig.idle(Poll::Keyboard, 3);
    rig.idleUntilAWait(Poll::Keyboard);
    ASSERT_EQ(rig.face.waits.size(), 1u);
    EXPECT_GT(rig.face.waits[0], c.shortest);
    EXPECT_LE(rig.face.waits[0], c.longest);
  }
}

TEST(FrontEndCore, InputIsHandledBeforeAnythingWaits) {
  Rig rig;
  rig.idle(Poll::Keyboard, 3);
  rig.face.waits.clear();
  rig.core.input().key({0x1E}, {0x9E});
  rig.core.input().key({0x9E});
  // The idles that hand the two transitions over, and the one after them,
  // return at once; then the wait sleeps again.
  rig.idle(Poll::Keyboard, 3);
  EXPECT_TRUE(rig.face.waits.empty());
  rig.idleUntilAWait(Poll::Keyboard);
  EXPECT_EQ(rig.face.waits, std::vector<int>{-1});
  // The mouse reads of a key's wait never sleep; a longer run of them does.
  rig.face.waits.clear();
  rig.idle(Poll::Mouse, 4);
  EXPECT_TRUE(rig.face.waits.empty());
  rig.idleUntilAWait(Poll::Mouse);
  EXPECT_EQ(rig.face.waits.size(), 1u);
}

TEST(FrontEndCore, AFrameWhenTheDisplayChangedOrTheFaceLostItsPicture) {
  Rig rig;
  rig.idle(Poll::Keyboard, 3);
  EXPECT_EQ(rig.face.frames, 1);
  rig.idle(Poll::Keyboard, 3);
  EXPECT_EQ(rig.face.frames, 1) << "nothing changed";
  rig.pc.poke8(0xA000, 0, 0xFF);
  Regs r;
  r.ax = 0x0012;
  rig.pc.interrupt(0x10, r);
  // Frames are paced: the wait ends in time for the one now due.
  for (int i = 0; i < 5 && rig.face.frames == 1; ++i) rig.idle(Poll::Keyboard);
  EXPECT_EQ(rig.face.frames, 2);
  rig.core.frames().repaint();
  for (int i = 0; i < 5 && rig.face.frames == 2; ++i) rig.idle(Poll::Keyboard);
  EXPECT_EQ(rig.face.frames, 3);
}

}  // namespace
}  // namespace platform::core
