// The two handlers that record Shift and the right button, and the switch
// between the upper and the lower view of the menu canvas.
#include "data/settings.h"
#include "graphics/display.h"
#include "graphics/pointer.h"
#include "graphics/resources.h"
#include "input/events.h"
#include "machine/cpu.h"
#include "machine/mouse_device.h"
#include "machine/timing.h"

namespace input {

uint8_t shiftHeld = 0;
uint8_t rightButtonHeld = 0;
uint8_t lowerWanted = 0;
uint8_t lowerShown = 0;
platform::FarPtr savedKeyboardVector;

namespace {

platform::FarPtr keyboardHookAddress;
platform::FarPtr mouseHandlerAddress;

constexpr uint16_t kKeyboardFlagsSegment = 0x0040;
constexpr uint16_t kKeyboardFlagsOffset = 0x0017;  // bit 0 right Shift, bit 1 left Shift
constexpr uint16_t kRightButtonEvents = 0x0018;    // right button pressed or released

uint8_t shiftFromBios() {
  return (machine::peekB(kKeyboardFlagsSegment, kKeyboardFlagsOffset) & 0x03) != 0 ? 1 : 0;
}

// Interrupt 09h: the previous handler first, so that the BIOS has taken the
// scan code and updated its flag byte; then only the flags are set.
void keyboardHook(platform::Pc&, platform::Regs& r) {
  const platform::Regs interrupted = r;
  machine::chainTo(savedKeyboardVector, r);
  r = interrupted;
  shiftHeld = shiftFromBios();
  lowerWanted = shiftHeld | rightButtonHeld;
}

// Called by the mouse driver on the events of mask 0018h; BX bit 1 is the
// right button.
void mouseButtonHandler(platform::Pc&, platform::Regs& r) {
  rightButtonHeld = (r.bx >> 1) & 1;
  lowerWanted = rightButtonHeld | shiftHeld;
}

struct Range {
  uint16_t x1, y1, x2, y2;
};
// [arrowMouse][lowerShown]
constexpr Range kRanges[2][2] = {
    {{14, 15, 607, 449}, {14, 294, 607, 727}},
    {{3, 4, 615, 456}, {3, 283, 615, 735}},
};

}  // namespace

void initEvents() {
  shiftHeld = 0;
  rightButtonHeld = 0;
  lowerWanted = 0;
  lowerShown = 0;
  machine::getInterruptVector(0x09, savedKeyboardVector);
  keyboardHookAddress = machine::registerHandler(keyboardHook);
  mouseHandlerAddress = machine::registerHandler(mouseButtonHandler);
}

void installInputHooks() {
  rightButtonHeld = graphics::pointer.mouse.buttonDown(machine::kRightButton) ? 1 : 0;
  shiftHeld = shiftFromBios();
  lowerWanted = shiftHeld | rightButtonHeld;
  machine::setInterruptVector(0x09, keyboardHookAddress);
  graphics::pointer.mouse.setEventHandler(kRightButtonEvents, mouseHandlerAddress);
}

void removeInputHooks() {
  machine::setInterruptVector(0x09, savedKeyboardVector);
  graphics::pointer.mouse.setEventHandler(0, platform::FarPtr{});
}

void flipHalf(bool redraw) {
  uint16_t x = 0, y = 0;
  graphics::pointer.mouse.readPosition(x, y);
  lowerShown = graphics::panY == 0 ? 1 : 0;
  if (redraw) graphics::hideDrawnPointer(graphics::pointer);
  setPointerRangeForHalf();
  graphics::panDisplay(0, uint16_t(lowerShown * halfOffset), 80);
  // The pointer stays at the same place on the glass.
  graphics::pointer.mouse.setPosition(
      x, lowerShown ? uint16_t(y + halfOffset) : uint16_t(y - halfOffset));
  if (redraw) graphics::showDrawnPointer(graphics::pointer);
}

void syncHalf(bool enabled, bool redraw) {
  if (enabled && lowerWanted != lowerShown) flipHalf(redraw);
}

void setPointerRangeForHalf() {
  const Range& r = kRanges[data::settings.arrowMouse != 0][lowerShown != 0];
  graphics::pointer.mouse.setPointerRange(r.x1, r.y1, r.x2, r.y2);
}

void applyPointerStyle() {
  if (data::settings.arrowMouse != 0) {
    graphics::setPointerImage(graphics::pointer, graphics::rleImageOfBlock(2));
    graphics::setPointerShape(graphics::pointer, 0xF000, 3, 4, 0);
  } else {
    graphics::setPointerImage(graphics::pointer, graphics::rleImageOfBlock(1));
    graphics::setPointerShape(graphics::pointer, 0xF000, 14, 13, 15);
  }
}

}  // namespace input
