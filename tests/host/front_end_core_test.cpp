// The rhythm every real-time front-end gets from the core: what an idle
// point hands over, when it shows a frame, and how long it may sleep.
#include "platform/host/core/front_end_core.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/image/pc_image.h"
#include "platform/pc.h"

namespace platform::core {
namespace {

// A face whose device never reports anything: it records the waits the
// core asks of it (and sleeps through those that end) and the frames it shows.
struct RecordingFace : FrontEndCore::Face {
  std::vector<int> waits;  // the timeouts of the reads that may wait
  int frames = 0;
  void read(Pc&, int timeoutMs) override {
    if (timeoutMs == 0) return;
    waits.push_back(timeoutMs);
    if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
  }
  void present(Pc&, bool) override { ++frames; }
};

struct Rig {
  std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
  Pc pc{*image};
  RecordingFace face;
  FrontEndCore core{face, {}};
  Rig() { core.start(pc); }
  // Idles until one waits (a tick falling due makes an idle return at once).
  void idleUntilAWait(Poll poll) {
    face.waits.clear();
    for (int i = 0; i < 3 && face.waits.empty(); ++i) idle(poll);
  }
  void hookTimer() {
    pc.setVector(0x1C, pc.registerHandler([](Pc&, Regs&) {}));
  }
  void idle(Poll poll, int n = 1) {
    for (int i = 0; i < n; ++i) core.idle(pc, poll);
  }
};

TEST(FrontEndCore, SleepsUntilInputOnlyAtRestAndNeverPastATickOtherwise) {
  const struct {
    const char* what;
    bool hook, keepTicking;
    Poll poll;
    bool untilInput;
  } cases[] = {
      {"a key awaited, nothing on the timer", false, false, Poll::Keyboard, true},
      {"a hook of the program counts the ticks", true, false, Poll::Keyboard, false},
      {"a script plays its waits on the clock", false, true, Poll::Keyboard, false},
      {"a wait on the clock", false, false, Poll::Clock, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    if (c.hook) rig.hookTimer();
    if (c.keepTicking) rig.core.keepTicking();
    rig.idle(c.poll, 3);  // the first frame, and the idle after it
    rig.idleUntilAWait(c.poll);
    ASSERT_EQ(rig.face.waits.size(), 1u);
    if (c.untilInput) {
      EXPECT_EQ(rig.face.waits[0], -1);
    } else {
      EXPECT_GT(rig.face.waits[0], 0);
      EXPECT_LE(rig.face.waits[0], 55);  // one tick, rounded up
    }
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
