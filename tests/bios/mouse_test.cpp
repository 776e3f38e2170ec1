/*
 * Exercises the int 33h mouse driver from both ends: as a program, through interrupt calls and
 * their registers, and as the host, through hostMoved and hostButton. Host input takes effect at
 * once, and an installed event handler runs inside the host call, so a test can check results on
 * the next line. TestHost records the driver's other effects, idle points in `polls` and pointer
 * moves in `warps`. Tests that need 640x480 coordinates set the graphics mode first and reset
 * afterwards, so that range and centre are those of the mode.
 */
#include "platform/bios/mouse.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bios/test_host.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "platform/vga/vga.h"

using namespace platform;

namespace {

// Pc is given the image and the address of the host, so both are declared before it: members are
// destroyed in reverse order, and pc goes first.
struct Machine {
  std::unique_ptr<PcImage> image;
  TestHost host;
  std::unique_ptr<Pc> pc;

  explicit Machine(bool mouse = true) {
    PcConfig config;
    config.mouse = mouse;
    image = PcImage::anonymous(config);
    pc = std::make_unique<Pc>(*image, &host);
  }
  // Returns the registers as the interrupt left them. A register the driver does not touch comes
  // back with the argument's value, which is how a test tells an unanswered call.
  Regs int33(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t es = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.es = es;
    pc->interrupt(0x33, r);
    return r;
  }
  void graphicsMode() {
    Regs r;
    r.ax = 0x0012;
    pc->interrupt(0x10, r);
  }
  // CRTC registers 0Ch/0Dh, start address: the display begins `line` lines down.
  void panTo(uint16_t line) {
    uint16_t start = uint16_t(line * 80);
    pc->out16(0x3D4, uint16_t(0x0C | (start & 0xFF00)));
    pc->out16(0x3D4, uint16_t(0x0D | (start << 8)));
  }
  Mouse& mouse() { return pc->mouse(); }
};

}  // namespace

TEST(Mouse, ResetAnswersAndSetsDefaultsForTheMode) {
  Machine m;
  Regs r = m.int33(0x0000);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  // Text mode 03h at power-on: 0..639 x 0..199, centre.
  m.mouse().hostMoved(2000, 2000);
  EXPECT_EQ(m.mouse().x(), 639);
  EXPECT_EQ(m.mouse().y(), 199);

  m.graphicsMode();
  // A button is held and a motion handler installed before the software reset, 0021h, so that the
  // checks after it can show both were cleared.
  m.mouse().hostButton(0, true);
  int calls = 0;
  FarPtr handler = m.pc->registerHandler([&](Pc&, Regs&) { ++calls; });
  m.int33(0x000C, 0, 0x0001, handler.offset, handler.segment);
  r = m.int33(0x0021);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  r = m.int33(0x0003);
  EXPECT_EQ(r.bx, 0) << "buttons up after a reset";
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 240);
  EXPECT_FALSE(m.mouse().cursorShown());
  // Positions near the limits of int must clamp to the range without overflowing on the way. The
  // move would also raise the motion event if the handler were still installed.
  m.mouse().hostMoved(-2147483647, 2147483647);
  EXPECT_EQ(m.mouse().x(), 0);
  EXPECT_EQ(m.mouse().y(), 479);
  EXPECT_EQ(calls, 0) << "the reset switched the event handler off";
}

TEST(Mouse, WithoutAMouseNothingAnswers) {
  Machine m(false);
  EXPECT_EQ(m.int33(0x0000).ax, 0);
  // Without a driver 0021h leaves AX as it was, while 0000h above answers 0.
  EXPECT_EQ(m.int33(0x0021).ax, 0x0021);
  Regs r = m.int33(0x0003, 0x1111, 0x2222, 0x3333);
  EXPECT_EQ(r.bx, 0x1111);
  EXPECT_EQ(r.cx, 0x2222);
  EXPECT_EQ(r.dx, 0x3333);
  r = m.int33(0x001B, 7, 8, 9);
  EXPECT_EQ(r.bx, 7);
  m.mouse().hostButton(0, true);
  EXPECT_EQ(m.mouse().buttons(), 0);
  EXPECT_TRUE(m.host.polls.empty());
}

TEST(Mouse, RangesSwapWhenReversedAndClampThePosition) {
  // The glass position is what the host reports; x and y are what 0003h must return. In the last
  // row FFF6h is -10 and FFECh is -20, so y runs from 20 to -20, is swapped, and glass line -30
  // clamps to -20.
  struct Case {
    uint16_t xa, xb, ya, yb;  // as passed to 0007h and 0008h
    int glassX, glassY;
    uint16_t x, y;
  } cases[] = {
      {14, 607, 15, 449, 300, 200, 300, 200},      {14, 607, 15, 449, 0, 0, 14, 15},
      {14, 607, 15, 449, 639, 479, 607, 449},      {607, 14, 449, 15, 639, 0, 607, 15},  // reversed
      {0xFFF6, 10, 20, 0xFFEC, 5, -30, 5, 0xFFEC},  // negative bounds are signed
  };
  for (const Case& c : cases) {
    Machine m;
    m.graphicsMode();
    m.int33(0x0000);
    m.int33(0x0007, 0, c.xa, c.xb);
    m.int33(0x0008, 0, c.ya, c.yb);
    m.mouse().hostMoved(c.glassX, c.glassY);
    Regs r = m.int33(0x0003);
    EXPECT_EQ(r.cx, c.x) << c.xa << ".." << c.xb << " at " << c.glassX;
    EXPECT_EQ(r.dx, c.y) << c.ya << ".." << c.yb << " at " << c.glassY;
  }
  // A new range pulls the current position inside at once.
  Machine m;
  m.graphicsMode();
  m.int33(0x0000);
  m.int33(0x0008, 0, 283, 735);
  EXPECT_EQ(m.int33(0x0003).dx, 283);
}

TEST(Mouse, PositionPollIdlesOnlyWhenNothingChanged) {
  Machine m;
  // The reset leaves nothing new to report, so the very first position call already idles.
  m.int33(0x0000);
  m.int33(0x0003);
  EXPECT_EQ(m.host.polls.size(), 1u);
  m.mouse().hostMoved(10, 10);
  m.int33(0x0003);
  EXPECT_EQ(m.host.polls.size(), 1u);
  m.mouse().hostButton(1, true);
  Regs r = m.int33(0x0003);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(m.host.polls.size(), 1u);
  m.int33(0x0003);
  ASSERT_EQ(m.host.polls.size(), 2u);
  EXPECT_EQ(m.host.polls[1], Poll::Mouse);
  // The host may deliver during the idle point; the answer has it.
  m.host.onIdle = [](Pc& pc) { pc.mouse().hostMoved(50, 60); };
  r = m.int33(0x0003);
  EXPECT_EQ(r.cx, 50);
  EXPECT_EQ(r.dx, 60);
}

TEST(Mouse, SetPositionKeepsThePointerOnTheGlassOfAPannedDisplay) {
  Machine m;
  m.graphicsMode();
  m.int33(0x0000);
  m.int33(0x0007, 0, 3, 615);
  m.int33(0x0008, 0, 4, 456);
  m.int33(0x0004, 0, 174, 359);
  ASSERT_EQ(m.host.warps.size(), 1u);
  EXPECT_EQ(m.host.warps[0], std::make_pair(174, 359));

  // The lower view: pan 280 lines, range and position 280 lines lower.
  m.panTo(280);
  ASSERT_EQ(m.pc->vga().displayStartLine(), 280) << "CRTC start address not followed yet";
  m.int33(0x0008, 0, 283, 735);
  m.int33(0x0004, 0, 174, 359 + 280);
  ASSERT_EQ(m.host.warps.size(), 2u);
  EXPECT_EQ(m.host.warps[1], std::make_pair(174, 359)) << "the host pointer stays put";
  m.mouse().hostMoved(200, 100);
  Regs r = m.int33(0x0003);
  EXPECT_EQ(r.cx, 200);
  EXPECT_EQ(r.dx, 380);
  EXPECT_EQ(m.mouse().glassY(), 100);

  // And back to the upper view.
  m.panTo(0);
  m.int33(0x0008, 0, 4, 456);
  m.int33(0x0004, 0, 200, 380 - 280);
  EXPECT_EQ(m.host.warps.back(), std::make_pair(200, 100));
  m.mouse().hostMoved(200, 101);
  EXPECT_EQ(m.int33(0x0003).dx, 101);
}

TEST(Mouse, EventHandlerIsCalledAsADriverCallsIt) {
  Machine m;
  m.graphicsMode();
  m.int33(0x0000);
  std::vector<Regs> calls;
  FarPtr handler = m.pc->registerHandler([&](Pc&, Regs& r) { calls.push_back(r); });
  m.mouse().hostMoved(100, 50);
  // Mask 0018h selects right press (bit 3) and right release (bit 4). The left button and the
  // movement below cause no call, yet their state shows up in BX, CX and DX of the calls that are
  // made.
  m.int33(0x000C, 0, 0x0018, handler.offset, handler.segment);

  m.mouse().hostButton(0, true);  // left: not in the mask
  m.mouse().hostButton(1, true);
  m.mouse().hostButton(1, true);  // no change, no event
  m.mouse().hostMoved(110, 55);
  m.mouse().hostButton(1, false);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].ax, 0x0008);
  EXPECT_EQ(calls[0].bx, 0x0003);
  EXPECT_EQ(calls[0].cx, 100);
  EXPECT_EQ(calls[0].dx, 50);
  EXPECT_EQ(calls[1].ax, 0x0010);
  EXPECT_EQ(calls[1].bx, 0x0001);
  EXPECT_EQ(calls[1].cx, 110);
  EXPECT_EQ(calls[1].dx, 55);

  // Motion: SI/DI carry the mickey counts, 8 per 8 pixels across and 16 down.
  calls.clear();
  // 0014h swaps handlers: it installs the new mask and address and returns the old mask in CX and
  // the old address in ES:DX.
  Regs old = m.int33(0x0014, 0, 0x0001, handler.offset, handler.segment);
  EXPECT_EQ(old.cx, 0x0018);
  EXPECT_EQ(FarPtr(old.dx, old.es), handler);
  // The first move only gives a base for the counters. The second goes 8 pixels across and 4 down,
  // which at 16 mickeys per 8 lines is 8 each way; the 16-bit subtraction holds even if a counter
  // wraps.
  m.mouse().hostMoved(120, 60);
  m.mouse().hostMoved(128, 64);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].ax, 0x0001);
  EXPECT_EQ(calls[1].cx, 128);
  EXPECT_EQ(calls[1].dx, 64);
  EXPECT_EQ(uint16_t(calls[1].si - calls[0].si), 8);
  EXPECT_EQ(uint16_t(calls[1].di - calls[0].di), 8);

  // Mask 0 switches it off.
  m.int33(0x000C, 0, 0, handler.offset, handler.segment);
  m.mouse().hostMoved(0, 0);
  m.mouse().hostButton(1, true);
  EXPECT_EQ(calls.size(), 2u);
}

TEST(Mouse, CursorCounterSensitivityAndCounters) {
  Machine m;
  m.int33(0x0000);
  // The reset itself counts as one hide, so this is the second.
  m.int33(0x0002);
  m.int33(0x0001);
  EXPECT_FALSE(m.mouse().cursorShown()) << "two hides need two shows";
  m.int33(0x0001);
  EXPECT_TRUE(m.mouse().cursorShown());
  m.int33(0x0001);
  m.int33(0x0002);
  EXPECT_FALSE(m.mouse().cursorShown()) << "shows beyond visible do not stack";

  Regs r = m.int33(0x001B);
  EXPECT_EQ(r.bx, 50);
  EXPECT_EQ(r.cx, 50);
  EXPECT_EQ(r.dx, 50);
  m.int33(0x001A, 80, 80, 75);
  // A reset keeps the sensitivity, but puts the pointer back in the centre for the counter checks
  // below.
  m.int33(0x0000);
  r = m.int33(0x001B);
  EXPECT_EQ(r.bx, 80);
  EXPECT_EQ(r.cx, 80);
  EXPECT_EQ(r.dx, 75);

  m.mouse().hostMoved(330, 90);  // from the centre (320, 100)
  // 10 pixels right gives 10 mickeys and 10 lines up gives -20, unscaled by the sensitivity of 80.
  // Reading clears the counters, so the second call returns 0.
  r = m.int33(0x000B);
  EXPECT_EQ(int16_t(r.cx), 10);
  EXPECT_EQ(int16_t(r.dx), -20);
  r = m.int33(0x000B);
  EXPECT_EQ(r.cx, 0);

  m.mouse().hostButton(0, true);
  m.mouse().hostButton(0, false);
  m.mouse().hostButton(0, true);
  // Returns the buttons now down in AX, the presses since the last such call in BX and the place
  // of the last press in CX. Asking clears the press count but not the release count, which 0006h
  // still reports.
  r = m.int33(0x0005, 0);
  EXPECT_EQ(r.ax, 1);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 330);
  EXPECT_EQ(m.int33(0x0005, 0).bx, 0);
  EXPECT_EQ(m.int33(0x0006, 0).bx, 1);

  m.int33(0x0009, 3, 4);
  EXPECT_EQ(m.mouse().hotSpotX(), 3);
  EXPECT_EQ(m.mouse().hotSpotY(), 4);
  EXPECT_EQ(m.int33(0x0024).bx, 0x0820);
}

// Function 0003h reports a button down when it was down at any moment since
// the previous call began. Rows: when the press and the release reach the
// driver, relative to the calls (before call n, or in the idle point of call
// n, where the host delivers input); what each call reports.
TEST(MouseDriver, ButtonsAreDownWhenHeldAtAnyMomentSinceThePreviousCall) {
  struct Case {
    const char* name;
    int pressAt, releaseAt;  // call number (from 1); negative: in that call's idle point
    std::vector<uint16_t> want;
  } cases[] = {
      {"quick click between two calls", 1, 1, {0, 1, 0, 0}},
      {"quick click in one call's idle", -1, -1, {0, 1, 1, 0}},
      {"press in an idle, release before the next call", -1, 2, {0, 1, 1, 0}},
      {"press in an idle, release in the next one", -1, -2, {0, 1, 1, 1, 0}},
      {"held over two calls", 1, 3, {0, 1, 1, 1, 0}},
      {"released in the idle of the call after the press", 1, -2, {0, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    Machine m;
    m.int33(0x0000);
    // Makes a previous call for the loop to measure from, before the idle callback is installed.
    m.int33(0x0003);
    int call = 0;
    auto act = [&](int at) {
      // Press comes before release, so a row with both at the same point is a complete click.
      if (at == c.pressAt) m.mouse().hostButton(0, true);
      if (at == c.releaseAt) m.mouse().hostButton(0, false);
    };
    // Runs inside the int33 call of the loop and reads `call` by reference. Rows that release in
    // call 2's idle point depend on that call idling: the press was already reported by call 1, so
    // nothing new is waiting.
    m.host.onIdle = [&](Pc&) { act(-call); };
    std::vector<uint16_t> got;
    // Call 0 matches no row's press or release and must report 0. For a click wholly within call
    // 1's idle point, call 1 reports 1, call 2 still reports 1 because the button was down after
    // call 1 began, and call 3 reports 0.
    for (call = 0; call < int(c.want.size()); ++call) {
      act(call);
      got.push_back(m.int33(0x0003).bx);
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
}
