#include "platform/bios/keyboard.h"

#include "common/bios_data_layout.h"
#include "platform/bios/key_codes.h"
#include "platform/bios/mouse.h"
#include "platform/bios/system_services.h"

namespace platform {

namespace {
constexpr uint16_t kBda = bda::kSegment;
constexpr uint16_t kDefaultStart = kbd::kBuffer;
constexpr uint16_t kDefaultEnd = kbd::kBuffer + 32;

// 0040:0018 bits
constexpr uint8_t kLeftCtrlHeld = 0x01;
constexpr uint8_t kLeftAltHeld = 0x02;
constexpr uint8_t kScrollHeld = 0x10;
constexpr uint8_t kNumHeld = 0x20;
constexpr uint8_t kCapsHeld = 0x40;
constexpr uint8_t kInsertHeld = 0x80;
// 0040:0096 bits
constexpr uint8_t kLastWasE0 = 0x02;
constexpr uint8_t kRightCtrl = 0x04;
constexpr uint8_t kRightAlt = 0x08;
constexpr uint8_t kEnhanced = 0x10;

// 0064h status: bit 0 output buffer full, bit 2 self-test passed, bit 4 not inhibited.
constexpr uint8_t kStatusBase = 0x14;
}  // namespace

Keyboard::Keyboard(Pc& pc) : pc_(pc) {
  pc_.setBiosHandler(0x09, [this](Pc&, Regs& r) { int09(r); });
  pc_.setBiosHandler(0x16, [this](Pc&, Regs& r) { int16(r); });
  pc_.mapPorts(0x60, 0x60, this);
  pc_.mapPorts(0x64, 0x64, this);
}

void Keyboard::powerOn() {
  pc_.poke8(kBda, kbd::kShiftFlags, 0);
  pc_.poke8(kBda, kbd::kShiftFlags2, 0);
  pc_.poke8(kBda, kbd::kAltKeypad, 0);
  pc_.poke16(kBda, kbd::kHead, kDefaultStart);
  pc_.poke16(kBda, kbd::kTail, kDefaultStart);
  pc_.poke16(kBda, kbd::kBufferStart, kDefaultStart);
  pc_.poke16(kBda, kbd::kBufferEnd, kDefaultEnd);
  pc_.poke8(kBda, kbd::kBreakFlag, 0);
  pc_.poke8(kBda, kbd::kStatus3, kEnhanced);
}

uint8_t Keyboard::in(uint16_t port) {
  if (port == 0x60) {
    outputFull_ = false;
    return data_;
  }
  return uint8_t(kStatusBase | (outputFull_ ? 1 : 0));
}

// Commands to the controller and the keyboard (LEDs, typematic rate) have no
// effect on this keyboard.
void Keyboard::out(uint16_t, uint8_t) {}

// --- the buffer -------------------------------------------------------------

// The buffer's place comes from the image, which a program may have left in
// any state: a place that makes no sense is put back to the standard one, and
// a head or tail outside it empties the buffer, rather than letting the
// pointers run through the data area.
Keyboard::Bounds Keyboard::bounds() {
  Bounds b{pc_.peek16(kBda, kbd::kBufferStart), pc_.peek16(kBda, kbd::kBufferEnd)};
  if ((b.start | b.end) & 1 || b.start < kbd::kBuffer || b.end < b.start + 4 || b.end > 0x200) {
    b = {kDefaultStart, kDefaultEnd};
    pc_.poke16(kBda, kbd::kBufferStart, b.start);
    pc_.poke16(kBda, kbd::kBufferEnd, b.end);
  }
  uint16_t head = pc_.peek16(kBda, kbd::kHead), tail = pc_.peek16(kBda, kbd::kTail);
  auto inside = [&](uint16_t p) { return !(p & 1) && p >= b.start && p < b.end; };
  if (!inside(head) || !inside(tail)) {
    pc_.poke16(kBda, kbd::kHead, b.start);
    pc_.poke16(kBda, kbd::kTail, b.start);
  }
  return b;
}

uint16_t Keyboard::next(uint16_t at, Bounds b) {
  at = uint16_t(at + 2);
  return at >= b.end ? b.start : at;
}

bool Keyboard::storeKey(uint16_t code) {
  Bounds b = bounds();
  uint16_t tail = pc_.peek16(kBda, kbd::kTail);
  uint16_t after = next(tail, b);
  if (after == pc_.peek16(kBda, kbd::kHead)) return false;  // full: the key is lost
  pc_.poke16(kBda, tail, code);
  pc_.poke16(kBda, kbd::kTail, after);
  return true;
}

bool Keyboard::bufferHasKey() {
  bounds();
  return pc_.peek16(kBda, kbd::kHead) != pc_.peek16(kBda, kbd::kTail);
}

void Keyboard::removeKey() {
  Bounds b = bounds();
  uint16_t head = pc_.peek16(kBda, kbd::kHead);
  if (head != pc_.peek16(kBda, kbd::kTail)) pc_.poke16(kBda, kbd::kHead, next(head, b));
}

void Keyboard::flush() {
  bounds();
  pc_.poke16(kBda, kbd::kHead, pc_.peek16(kBda, kbd::kTail));
}

bool Keyboard::peekKey(bool extended, uint16_t& code) {
  while (bufferHasKey()) {
    uint16_t stored = pc_.peek16(kBda, pc_.peek16(kBda, kbd::kHead));
    if (extended) {
      code = stored;
      return true;
    }
    if (standardKeyCode(stored, code)) return true;
    removeKey();
  }
  return false;
}

// --- int 09h ------------------------------------------------------------------

bool Keyboard::updateModifiers(uint8_t make, bool grey, bool released) {
  uint8_t flags = pc_.peek8(kBda, kbd::kShiftFlags);
  uint8_t held = pc_.peek8(kBda, kbd::kShiftFlags2);
  uint8_t status3 = pc_.peek8(kBda, kbd::kStatus3);
  auto set = [](uint8_t& byte, uint8_t bit, bool on) {
    byte = uint8_t(on ? byte | bit : byte & ~bit);
  };
  // A lock key toggles once per press, however long it auto-repeats.
  auto lock = [&](uint8_t heldBit, uint8_t onBit) {
    if (!released && !(held & heldBit)) flags ^= onBit;
    set(held, heldBit, !released);
  };
  switch (make) {
    case 0x2A:
    case 0x36:
      // E0 2A / E0 36 are the shifts a keyboard fakes around grey keys.
      if (grey) return true;
      set(flags, make == 0x2A ? shiftbit::kLeftShift : shiftbit::kRightShift, !released);
      break;
    case 0x1D:
      if (grey)
        set(status3, kRightCtrl, !released);
      else
        set(held, kLeftCtrlHeld, !released);
      set(flags, shiftbit::kCtrl, (held & kLeftCtrlHeld) || (status3 & kRightCtrl));
      break;
    case 0x38:
      if (grey)
        set(status3, kRightAlt, !released);
      else
        set(held, kLeftAltHeld, !released);
      set(flags, shiftbit::kAlt, (held & kLeftAltHeld) || (status3 & kRightAlt));
      if (released && !(flags & shiftbit::kAlt)) {
        uint8_t typed = pc_.peek8(kBda, kbd::kAltKeypad);
        pc_.poke8(kBda, kbd::kAltKeypad, 0);
        if (typed) storeKey(typed);  // the character typed as digits, scan code 0
      }
      break;
    case 0x3A:
      lock(kCapsHeld, shiftbit::kCapsLock);
      break;
    case 0x45:
      lock(kNumHeld, shiftbit::kNumLock);
      break;
    case 0x46:
      if (grey || (flags & shiftbit::kCtrl)) return false;  // Ctrl-Break
      lock(kScrollHeld, shiftbit::kScrollLock);
      break;
    case 0x52: {
      // Insert toggles when the key acts as Insert, not as keypad 0; it is
      // still stored as a key below.
      bool shift = flags & (shiftbit::kLeftShift | shiftbit::kRightShift);
      bool digit = !grey && bool(flags & shiftbit::kNumLock) != shift;
      if (!digit && !(flags & shiftbit::kAlt)) lock(kInsertHeld, shiftbit::kInsert);
      pc_.poke8(kBda, kbd::kShiftFlags, flags);
      pc_.poke8(kBda, kbd::kShiftFlags2, held);
      return false;
    }
    default:
      return false;
  }
  pc_.poke8(kBda, kbd::kShiftFlags, flags);
  pc_.poke8(kBda, kbd::kShiftFlags2, held);
  pc_.poke8(kBda, kbd::kStatus3, status3);
  return true;
}

// Ctrl-Break empties the buffer, notes the break for DOS, calls int 1Bh and
// leaves the empty key code 0000h.
void Keyboard::ctrlBreak() {
  flush();
  pc_.poke8(kBda, kbd::kBreakFlag, 0x80);
  Regs r;
  pc_.interrupt(0x1B, r);
  storeKey(0x0000);
}

void Keyboard::int09(Regs&) {
  uint8_t byte = in(0x60);
  uint8_t status3 = pc_.peek8(kBda, kbd::kStatus3);
  if (pauseBytesLeft_ > 0) {  // the rest of the Pause key's E1 sequence
    --pauseBytesLeft_;
    return;
  }
  if (byte == 0xE1) {
    pauseBytesLeft_ = 2;
    return;
  }
  if (byte == 0xE0) {
    pc_.poke8(kBda, kbd::kStatus3, status3 | kLastWasE0);
    return;
  }
  bool grey = status3 & kLastWasE0;
  pc_.poke8(kBda, kbd::kStatus3, status3 & ~kLastWasE0);
  bool released = byte & 0x80;
  uint8_t make = byte & 0x7F;
  bool layout = false;
  if (!released) {
    layout = layoutPending_ && layoutScan_ == make && !grey;
    layoutPending_ = false;
  }

  if (updateModifiers(make, grey, released) || released) return;
  uint8_t flags = pc_.peek8(kBda, kbd::kShiftFlags);
  if (make == 0x46 && (grey || (flags & shiftbit::kCtrl))) {
    ctrlBreak();
    return;
  }
  if (!grey && (flags & shiftbit::kAlt) && !(flags & shiftbit::kCtrl) && isKeypadDigit(make)) {
    uint8_t typed = pc_.peek8(kBda, kbd::kAltKeypad);
    pc_.poke8(kBda, kbd::kAltKeypad, uint8_t(typed * 10 + keypadDigit(make)));
    return;
  }
  uint16_t code = biosKeyCode(make, grey, flags);
  if (layout) {
    // AltGr: the right Alt alone, as layouts use it for a third character.
    bool altGr = (pc_.peek8(kBda, kbd::kStatus3) & kRightAlt) &&
                 !(pc_.peek8(kBda, kbd::kShiftFlags2) & kLeftAltHeld);
    code = layoutKeyCode(make, code, layoutChar_, flags, altGr);
  }
  if (code) storeKey(code);
}

// --- int 16h ------------------------------------------------------------------

Poll Keyboard::waitKind() {
  // Mouse input or a close request the program has not read yet keeps it
  // from being at rest.
  bool pending = pc_.mouse().pending() || pc_.systemServices().closePending();
  return pending ? Poll::Mouse : Poll::Keyboard;
}

void Keyboard::int16(Regs& r) {
  uint16_t code = 0;
  switch (r.ah()) {
    case 0x00:
    case 0x10: {
      bool extended = r.ah() == 0x10;
      // Like the BIOS, wait with interrupts enabled, so that the keys can come.
      bool wasEnabled = pc_.interruptsEnabled();
      pc_.sti();
      while (!peekKey(extended, code)) pc_.idle(waitKind());
      if (!wasEnabled) pc_.cli();
      removeKey();
      r.ax = code;
      break;
    }
    case 0x01:
    case 0x11: {
      bool extended = r.ah() == 0x11;
      bool found = peekKey(extended, code);
      // Only a program that checks again, with no input in between, and
      // still finds nothing is waiting for a key. A flush of the buffer ends
      // at its first empty check after the input that ended a wait, and a
      // key that arrived there would be thrown away.
      if (!found && lastCheckEmpty_ && inputAtLastCheck_ == pc_.inputEvents()) {
        pc_.idle(waitKind());
        found = peekKey(extended, code);
      }
      lastCheckEmpty_ = !found;
      inputAtLastCheck_ = pc_.inputEvents();
      r.zero = !found;
      if (found) r.ax = code;
      break;
    }
    case 0x02:
      r.setAl(pc_.peek8(kBda, kbd::kShiftFlags));
      break;
    case 0x12: {
      uint8_t held = pc_.peek8(kBda, kbd::kShiftFlags2);
      uint8_t status3 = pc_.peek8(kBda, kbd::kStatus3);
      // AH: 0 LCtrl, 1 LAlt, 2 RCtrl, 3 RAlt, 4 Scroll, 5 Num, 6 Caps held.
      uint8_t ah = uint8_t((held & 0x73) | (status3 & (kRightCtrl | kRightAlt)));
      r.ax = uint16_t(ah << 8 | pc_.peek8(kBda, kbd::kShiftFlags));
      break;
    }
    case 0x05:
      r.setAl(storeKey(r.cx) ? 0 : 1);
      break;
    default:
      break;
  }
}

}  // namespace platform
