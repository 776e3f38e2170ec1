/*
 * Drives the mouse through int 33h, mostly by way of mouseCall, which loads four registers and
 * returns them as the driver left them. init must run first, because present gates the later
 * calls. The pointer range is shared state that setPointerRange records and readPosition clamps
 * to.
 */
#include "machine/mouse_device.h"

#include "machine/cpu.h"

namespace machine {

PointerRange pointerRange;

void initMouseDevice() {
  pointerRange = PointerRange{};
}

namespace {

machine::Regs mouseCall(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  machine::Regs r;
  r.ax = function;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  machine::intr(0x33, r);
  return r;
}

}  // namespace

void MouseDevice::init() {
  mouseCall(0x0021);
  present = mouseCall(0x0000).ax != 0 ? 1 : 0;
}

void MouseDevice::show() {
  if (present) mouseCall(0x0001);
}

void MouseDevice::hide() {
  if (present) mouseCall(0x0002);
}

bool MouseDevice::readSensitivity(uint16_t& h, uint16_t& v, uint16_t& threshold) {
  if (!present) return false;
  machine::Regs r = mouseCall(0x001B);
  h = r.bx;
  v = r.cx;
  threshold = r.dx;
  return true;
}

void MouseDevice::setSensitivity(uint16_t h, uint16_t v, uint16_t threshold) {
  if (present) mouseCall(0x001A, h, v, threshold);
}

void MouseDevice::saveSensitivity() {
  readSensitivity(savedHorizontalSpeed, savedVerticalSpeed, savedDoubleSpeedThreshold);
}

void MouseDevice::restoreSensitivity() {
  // Needs an earlier saveSensitivity that found a mouse; the saved values start at zero.
  setSensitivity(savedHorizontalSpeed, savedVerticalSpeed, savedDoubleSpeedThreshold);
}

void MouseDevice::setPosition(uint16_t px, uint16_t py) {
  if (present) mouseCall(0x0004, 0, px, py);
}

void MouseDevice::setRange(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  if (!present) return;
  // Function 7 takes the horizontal limits and 8 the vertical, so the corners are regrouped into x
  // and y pairs.
  mouseCall(0x0007, 0, x1, x2);
  mouseCall(0x0008, 0, y1, y2);
}

void MouseDevice::setPointerRange(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  setRange(x1, y1, x2, y2);
  pointerRange = {x1, y1, x2, y2};
}

bool MouseDevice::readPosition(uint16_t& px, uint16_t& py) {
  if (!present) return false;
  machine::Regs r = mouseCall(0x0003);
  px = r.cx;
  // With x1 = 10 and x2 = 300, a driver value of 320 becomes 300. While the range is still empty,
  // both coordinates read 0.
  if (px < pointerRange.x1) px = pointerRange.x1;
  if (px > pointerRange.x2) px = pointerRange.x2;
  py = r.dx;
  if (py < pointerRange.y1) py = pointerRange.y1;
  if (py > pointerRange.y2) py = pointerRange.y2;
  return true;
}

void MouseDevice::refreshPosition() {
  readPosition(x, y);
}

bool MouseDevice::buttonDown(uint8_t selector) {
  if (!present) return false;
  uint16_t buttons = mouseCall(0x0003).bx;
  // Bit 0 of BX is the left button, bit 1 the right.
  return (buttons & (selector == kLeftButton ? 0x01 : 0x02)) != 0;
}

void MouseDevice::setEventHandler(uint16_t mask, platform::FarPtr handler) {
  if (!present) return;
  machine::Regs r;
  r.ax = 0x000C;
  r.cx = mask;
  // The handler's address travels in ES:DX, and mouseCall has no way to set ES.
  r.es = handler.segment;
  r.dx = handler.offset;
  machine::intr(0x33, r);
}

}  // namespace machine
