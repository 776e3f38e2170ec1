#pragma once
// Keys and clicks turned into command keys, and the Shift view of the menu:
// the menu canvas is 760 lines high and 480 are shown, from line 0 (upper
// view) or line 280 (lower view). A hook on the keyboard interrupt and the
// mouse driver's event handler record whether Shift or the right button is
// held; the wait loops pan the display to match.
#include <cstdint>

#include "common/rect.h"
#include "platform/regs.h"

namespace input {

constexpr uint16_t halfOffset = 280;

// Written by the two handlers (and installInputHooks); the main flow only
// reads lowerWanted.
extern uint8_t shiftHeld;
extern uint8_t rightButtonHeld;
extern uint8_t lowerWanted;
// 1 while the lower view is displayed; changed only by flipHalf.
extern uint8_t lowerShown;
// Vector 09h as found at program start, put back by removeInputHooks.
extern platform::FarPtr savedKeyboardVector;

// Program start: flags 0, the upper view, vector 09h saved, and the two
// handlers registered with the PC bound now.
void initEvents();

void installInputHooks();
void removeInputHooks();
// Switches to the other view; redraw when the drawn pointer is on the screen.
void flipHalf(bool redraw);
void syncHalf(bool enabled, bool redraw);
void setPointerRangeForHalf();
void applyPointerStyle();

// Waits for one key that a zone of the group at firstSlot carries; its
// extended flag is in lastKeyExtended. While a close request is answered it
// gives the group's Escape (else Enter) key at once, or 0 when the group
// has neither.
void waitForCommand(uint8_t firstSlot, bool followShift, uint8_t& key);
uint8_t keyToCommand(uint8_t firstSlot);
uint8_t clickToCommand(uint8_t firstSlot, bool followShift);
void showZonePress(const Rect& rect, uint8_t& pressed);
void flashZone(uint8_t key);

// The letter-case rule of typed keys: "A" to "U" and "a" to "u" follow the
// view shown, not Shift or Caps Lock.
uint8_t applyLetterCase(uint8_t key, uint8_t extended, uint8_t lower);

}  // namespace input
