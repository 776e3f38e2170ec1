// The wait for a command key: typed keys looked up among the zones of the
// current group, clicks followed from press to release.
#include "graphics/boxes.h"
#include "graphics/pointer.h"
#include "input/close_request.h"
#include "input/events.h"
#include "input/keyboard.h"
#include "input/zone_table.h"
#include "machine/mouse_device.h"
#include "machine/timing.h"

namespace input {

namespace {

using namespace graphics::buttonStyle;

void drawPressState(const Rect& rect, bool raised) {
  graphics::drawButtonFace(rect, kOutline, kShadow, kFace, kLight, raised, false, true);
}

bool followingShiftFlips(bool followShift) {
  return followShift && lowerWanted != lowerShown;
}

// A close request leaves the screen by its Escape zone, or by Enter where
// that is its only way out (an error box); 0 when the screen has neither
// (the main screen, whose caller answers the request).
uint8_t leaveKey(uint8_t firstSlot) {
  for (uint8_t key : {uint8_t(27), uint8_t(13)}) {
    uint8_t found = key;
    zones.findByKey(0, found, firstSlot);
    if (found == 0) continue;
    closeKeyRead();
    lastKeyExtended = 0;
    graphics::hideDrawnPointer(graphics::pointer);
    flashZone(found);
    graphics::showDrawnPointer(graphics::pointer);
    return found;
  }
  return 0;
}

}  // namespace

uint8_t applyLetterCase(uint8_t key, uint8_t extended, uint8_t lower) {
  if (extended != 0) return key;
  if (key >= 'A' && key <= 'U') key = uint8_t(key + 32);
  if (lower != 0 && key >= 'a' && key <= 'u') key = uint8_t(key - 32);
  return key;
}

void waitForCommand(uint8_t firstSlot, bool followShift, uint8_t& key) {
  graphics::showDrawnPointer(graphics::pointer);
  key = 0;
  while (key == 0) {
    if (followingShiftFlips(followShift)) flipHalf(true);
    if (closeLeaving()) {
      key = leaveKey(firstSlot);
      if (key == 0) break;
      continue;
    }
    // The keyboard has priority when a key waits and the left button is down.
    if (keyPressed()) {
      key = keyToCommand(firstSlot);
    } else if (graphics::pointer.mouse.buttonDown(machine::kLeftButton)) {
      key = clickToCommand(firstSlot, followShift);
    } else {
      graphics::moveDrawnPointer(graphics::pointer);
    }
  }
  graphics::hideDrawnPointer(graphics::pointer);
}

uint8_t keyToCommand(uint8_t firstSlot) {
  graphics::hideDrawnPointer(graphics::pointer);
  uint8_t key = readKey();
  key = applyLetterCase(key, lastKeyExtended, lowerShown);
  zones.findByKey(lastKeyExtended, key, firstSlot);
  flashZone(key);
  graphics::showDrawnPointer(graphics::pointer);
  return key;
}

uint8_t clickToCommand(uint8_t firstSlot, bool followShift) {
  uint8_t pressed = 0;
  uint16_t x = 0, y = 0;
  uint8_t key = 0;
  graphics::pointer.mouse.readPosition(x, y);
  zones.hitTest(x, y, key, firstSlot);
  if (key == 0) {
    do {
      graphics::moveDrawnPointer(graphics::pointer);
      if (followingShiftFlips(followShift)) flipHalf(true);
    } while (graphics::pointer.mouse.buttonDown(machine::kLeftButton));
    return 0;
  }
  Rect rect;
  do {
    rect = zones.lastRect();
    if (followingShiftFlips(followShift)) flipHalf(true);
    if (uint8_t(insideStrict(x, y, rect)) != pressed) showZonePress(rect, pressed);
    graphics::moveDrawnPointer(graphics::pointer);
    graphics::pointer.mouse.readPosition(x, y);
  } while (graphics::pointer.mouse.buttonDown(machine::kLeftButton));
  // A press dragged off the button and released outside chooses nothing.
  if (!insideStrict(x, y, rect)) key = 0;
  if (pressed != 0) showZonePress(rect, pressed);
  return key;
}

void showZonePress(const Rect& rect, uint8_t& pressed) {
  graphics::hideDrawnPointer(graphics::pointer);
  drawPressState(rect, pressed != 0);
  graphics::showDrawnPointer(graphics::pointer);
  pressed = pressed != 0 ? 0 : 1;
}

void flashZone(uint8_t key) {
  if (key == 0) return;
  const Rect rect = zones.lastRect();
  if (uint16_t(rect.left + rect.right) == 0) return;  // typed only
  drawPressState(rect, false);
  machine::waitTicks(2);
  drawPressState(rect, true);
}

}  // namespace input
