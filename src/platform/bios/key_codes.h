#pragma once
// The US layout: set-1 make codes to BIOS key codes (scan code in the high
// byte, character in the low byte) as the keyboard interrupt stores them.
#include <cstdint>

namespace platform {

// Shift flag byte 0040:0017.
//   bit 0  right Shift down      bit 4  Scroll Lock on
//   bit 1  left Shift down       bit 5  Num Lock on
//   bit 2  either Ctrl down      bit 6  Caps Lock on
//   bit 3  either Alt down       bit 7  Insert on
namespace shiftbit {
constexpr uint8_t kRightShift = 0x01;
constexpr uint8_t kLeftShift = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
constexpr uint8_t kScrollLock = 0x10;
constexpr uint8_t kNumLock = 0x20;
constexpr uint8_t kCapsLock = 0x40;
constexpr uint8_t kInsert = 0x80;
}  // namespace shiftbit

// The code a make code stores with the given shift flags, or 0 when the key
// stores nothing (modifiers, locks, and combinations that have no code).
// `grey` marks the E0-prefixed keys of the separate cursor block and keypad.
// Alt with a keypad digit is numeric entry, handled by the caller.
uint16_t biosKeyCode(uint8_t make, bool grey, uint8_t shiftFlags);

// The code a make code stores when the host's layout gives its key the
// character `ch` (code page 437), where `usCode` is biosKeyCode's answer.
// The layout decides the characters of the main block (and of the ISO key
// 56h, which the US layout lacks) and of the keypad keys that type one;
// Ctrl and Alt combinations, function, cursor and editing keys, and Esc,
// Tab, Backspace and Enter keep their US codes. With AltGr (`altGr`) the
// layout's character is stored.
uint16_t layoutKeyCode(uint8_t make, uint16_t usCode, uint8_t ch, uint8_t shiftFlags, bool altGr);

// True for a keypad digit key (not grey): Alt with it is numeric entry.
inline bool isKeypadDigit(uint8_t make) {
  return make >= 0x47 && make <= 0x52 && make != 0x4A && make != 0x4E;
}
// The digit a keypad key stands for (7 8 9 - 4 5 6 + 1 2 3 0 .).
uint8_t keypadDigit(uint8_t make);

// What int 16h functions 00h and 01h return for a stored code: the grey keys
// lose their E0h marker, keypad Enter and slash get their main-block scan
// codes, and codes only an enhanced keyboard makes are dropped (false).
bool standardKeyCode(uint16_t stored, uint16_t& code);

}  // namespace platform
