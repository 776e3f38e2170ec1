/*
 * Answers interrupts 09h, 16h and 33h of a booted PC from the fixture's own fields: a key queue, a
 * pointer position and button bits. The script methods only queue steps that change those fields
 * or raise an interrupt, and the fakes run the steps by calling idle when they are polled. A test
 * therefore queues its whole script and then calls wait. The fakes are in place before SetUp
 * initialises the input and graphics code, so interrupts raised there already reach them.
 */
#pragma once
// A fresh PC whose keyboard BIOS, keyboard interrupt and mouse driver are
// small fakes, driven by a script of steps that run one at a time whenever
// the program polls for input and finds nothing, as a person's hands would.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "graphics/display.h"
#include "graphics/pointer.h"
#include "input/events.h"
#include "input/keyboard.h"
#include "input/zone_table.h"
#include "machine/cpu.h"
#include "machine/mouse_device.h"
#include "platform/host/host.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "support/booted_pc.h"
#include "support/scripted_host.h"

namespace input_test {

struct Point {
  uint16_t x, y;
  friend bool operator==(const Point&, const Point&) = default;
};

class InputFixture : public ::testing::Test, public support::ScriptedHost {
 protected:
  void SetUp() override {
    // The fixture passes itself as the host, so the PC's idle calls come back to its script. pc_
    // only borrows the PC, which booted_ owns until TearDown.
    booted_ = std::make_unique<support::BootedPc>(platform::PcConfig{}, this);
    pc_ = booted_->pc.get();
    // The BIOS data word at 0040:0063 holds the CRT controller's port, 3D4h for a colour display.
    pc_->poke16(0x0040, 0x0063, 0x03D4);
    pc_->setVector(0x16,
                   pc_->registerHandler([this](platform::Pc&, platform::Regs& r) { int16(r); }));
    pc_->setVector(0x09, pc_->registerHandler([this](platform::Pc&, platform::Regs&) { int09(); }));
    pc_->setVector(0x33,
                   pc_->registerHandler([this](platform::Pc&, platform::Regs& r) { int33(r); }));
    input::initKeyboard();
    machine::initMouseDevice();
    graphics::initDisplayControl();
    graphics::initDrawnPointer();
    input::zones.init();
    input::initEvents();
    graphics::pointer.mouse.init();
    input::setPointerRangeForHalf();
  }
  void TearDown() override {
    input::zones.done();
    booted_.reset();
  }

  // --- the script -------------------------------------------------------------
  void typeKey(uint8_t character, uint8_t scan) {
    // The arguments are captured by value because the step runs long after this call has returned.
    // The word is laid out as int 16h returns it, scan code high and character low: 'a' with 1E
    // gives 1E61h.
    then([=, this] { keys_.push_back(uint16_t(scan << 8 | character)); });
  }
  void scanCode(uint8_t code) {
    // Goes through the keyboard interrupt alone and puts nothing in keys_, so int 16h never sees
    // it.
    then([=, this] { pc_->keyboardScanCode(code); });
  }
  void moveTo(uint16_t x, uint16_t y) {
    then([=, this] {
      mouseX_ = x;
      mouseY_ = y;
    });
  }
  void button(int bit, bool down) {
    then([=, this] {
      uint16_t mask = uint16_t(1 << bit);
      // Updated before the handler is called, so the handler gets the new state in BX.
      buttons_ = down ? uint16_t(buttons_ | mask) : uint16_t(buttons_ & ~mask);
      // Event bits: left 02h/04h, right 08h/10h.
      uint16_t event = uint16_t(bit == 0 ? (down ? 0x02 : 0x04) : (down ? 0x08 : 0x10));
      // As with a real driver, the handler is called just for events in its mask: with 18h a right
      // press (08h) gets through and a left press (02h) does not.
      if ((eventMask_ & event) != 0) {
        platform::Regs r;
        r.ax = event;
        r.bx = buttons_;
        r.cx = mouseX_;
        r.dx = mouseY_;
        pc_->callFar(eventHandler_, r);
      }
    });
  }

  // --- the fakes ----------------------------------------------------------------
  void int16(platform::Regs& r) {
    if (r.ah() == 0x01) {
      // One idle lets one step run, and the queue is looked at again afterwards, so a key typed by
      // that step is reported at once. The key stays queued until function 00h takes it.
      if (keys_.empty()) pc_->idle(platform::Poll::Keyboard);
      r.zero = keys_.empty();
      if (!keys_.empty()) r.ax = keys_.front();
    } else if (r.ah() == 0x00) {
      while (keys_.empty()) pc_->idle(platform::Poll::Keyboard);
      r.ax = keys_.front();
      keys_.pop_front();
    }
  }
  // The BIOS's part of IRQ 1 as far as the hook relies on it: the Shift bits
  // of the flag byte.
  void int09() {
    // Codes with bit 7 set are releases: AA ends 2A and B6 ends 36.
    uint8_t code = pc_->in8(0x60);
    uint8_t flags = pc_->peek8(0x0040, 0x0017);
    if (code == 0x2A) flags |= 0x02;
    if (code == 0xAA) flags &= ~0x02;
    if (code == 0x36) flags |= 0x01;
    if (code == 0xB6) flags &= ~0x01;
    pc_->poke8(0x0040, 0x0017, flags);
    ++biosInt09Calls_;
  }
  void int33(platform::Regs& r) {
    switch (r.ax) {
      case 0x0000:
        r.ax = 0xFFFF;
        r.bx = 2;
        break;
      case 0x0021:
        r.ax = 0xFFFF;
        break;
      case 0x0003:
        // Idles before the answer is filled in, so a move or click made by this step is already in
        // it.
        pc_->idle(platform::Poll::Mouse);
        r.bx = buttons_;
        r.cx = mouseX_;
        r.dx = mouseY_;
        break;
      case 0x0004:
        mouseX_ = r.cx;
        mouseY_ = r.dx;
        // Notes the positions the program itself sets; moveTo changes the fields directly and
        // leaves no entry here.
        positionsSet_.push_back({r.cx, r.dx});
        break;
      case 0x000C:
        eventMask_ = r.cx;
        // The handler's address comes in ES:DX and its event mask in CX.
        eventHandler_ = {r.dx, r.es};
        break;
      default:
        break;
    }
  }

  uint8_t wait(uint8_t firstSlot, bool followShift) {
    // A value the tests do not expect, so a wait that leaves key unset shows up as a wrong result.
    uint8_t key = 0xEE;
    input::waitForCommand(firstSlot, followShift, key);
    return key;
  }

  std::unique_ptr<support::BootedPc> booted_;
  platform::Pc* pc_ = nullptr;
  std::deque<uint16_t> keys_;
  int biosInt09Calls_ = 0;
  uint16_t mouseX_ = 0, mouseY_ = 0, buttons_ = 0, eventMask_ = 0;
  platform::FarPtr eventHandler_;
  std::vector<Point> positionsSet_;
};

}  // namespace input_test
