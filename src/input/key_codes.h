#pragma once
// The key codes the program's screens and dialogs know, written once. A
// plain key is its BIOS character code; an extended key (lastKeyExtended 1)
// is its BIOS scan code, so the two tables overlap and a code means nothing
// without the flag.
#include <cstdint>

namespace input::keys {

// Character codes.
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kCtrlEnter = 0x0A;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kCtrlY = 0x19;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kSpace = 0x20;

// Scan codes of the extended keys.
constexpr uint8_t kAltE = 0x12;
constexpr uint8_t kAltT = 0x14;
constexpr uint8_t kAltP = 0x19;
constexpr uint8_t kAltA = 0x1E;
constexpr uint8_t kAltH = 0x23;
constexpr uint8_t kAltX = 0x2D;
constexpr uint8_t kAltC = 0x2E;
constexpr uint8_t kAltM = 0x32;
constexpr uint8_t kF1 = 0x3B;  // F2 to F10 follow: kF1 + 1 to kF1 + 9
constexpr uint8_t kF10 = 0x44;
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kPageUp = 0x49;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kPageDown = 0x51;
constexpr uint8_t kInsert = 0x52;
constexpr uint8_t kDelete = 0x53;
constexpr uint8_t kCtrlPageDown = 0x76;
constexpr uint8_t kCtrlPageUp = 0x84;

constexpr uint8_t functionKey(uint8_t n) {  // 1 to 10
  return uint8_t(kF1 + n - 1);
}

}  // namespace input::keys
