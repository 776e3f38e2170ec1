#include "platform/bios/key_codes.h"

namespace platform {

namespace {

// Characters of the main block, make codes 00h to 39h, without and with Shift.
constexpr char kPlain[] =
    "\0\x1b"
    "1234567890-=\b\t"
    "qwertyuiop[]\r\0"
    "asdfghjkl;'`\0\\"
    "zxcvbnm,./\0*\0 ";
constexpr char kShifted[] =
    "\0\x1b"
    "!@#$%^&*()_+\b\0"
    "QWERTYUIOP{}\r\0"
    "ASDFGHJKL:\"~\0|"
    "ZXCVBNM<>?\0*\0 ";
static_assert(sizeof(kPlain) == 0x3B && sizeof(kShifted) == 0x3B);

// Keypad 47h to 53h: the digit characters, and the codes with Ctrl.
constexpr char kKeypadDigits[] = "789-456+1230.";
constexpr uint8_t kKeypadCtrl[] = {0x77, 0x8D, 0x84, 0x8E, 0x73, 0x8F, 0x74,
                                   0x90, 0x75, 0x91, 0x76, 0x92, 0x93};

// The main-block keys other than letters that have a code with Ctrl.
constexpr uint16_t kCtrlCodes[][2] = {
    {0x01, 0x011B}, {0x03, 0x0300}, {0x07, 0x071E}, {0x0C, 0x0C1F}, {0x0E, 0x0E7F}, {0x0F, 0x9400},
    {0x1A, 0x1A1B}, {0x1B, 0x1B1D}, {0x1C, 0x1C0A}, {0x2B, 0x2B1C}, {0x37, 0x9600}, {0x39, 0x3920},
};

uint16_t code(uint8_t scan, uint8_t ch) {
  return uint16_t(scan << 8 | ch);
}

bool isLetter(char c) {
  return c >= 'a' && c <= 'z';
}

uint16_t mainBlock(uint8_t make, uint8_t flags) {
  char plain = kPlain[make];
  if (plain == 0) return 0;  // modifier keys
  if (flags & shiftbit::kAlt) {
    if (make >= 0x02 && make <= 0x0D) return code(uint8_t(make + 0x76), 0);  // 7800h..8300h
    if (make == 0x0F) return 0xA500;
    if (make == 0x39) return 0x3920;
    return code(make, 0);
  }
  if (flags & shiftbit::kCtrl) {
    if (isLetter(plain)) return code(make, uint8_t(plain & 0x1F));
    for (const auto& k : kCtrlCodes) {
      if (k[0] == make) return k[1];
    }
    return 0;
  }
  bool shift = flags & (shiftbit::kLeftShift | shiftbit::kRightShift);
  if (isLetter(plain) && (flags & shiftbit::kCapsLock)) shift = !shift;
  return code(make, uint8_t(shift ? kShifted[make] : plain));
}

uint16_t keypad(uint8_t make, uint8_t flags) {
  int i = make - 0x47;
  if (flags & shiftbit::kAlt) {
    if (make == 0x4A || make == 0x4E) return code(make, 0);
    return 0;  // digits are numeric entry; Alt with the point has no code
  }
  if (flags & shiftbit::kCtrl) return code(kKeypadCtrl[i], 0);
  if (make == 0x4A || make == 0x4E) return code(make, uint8_t(kKeypadDigits[i]));
  bool shift = flags & (shiftbit::kLeftShift | shiftbit::kRightShift);
  bool numeric = bool(flags & shiftbit::kNumLock) != shift;
  return code(make, numeric ? uint8_t(kKeypadDigits[i]) : 0);
}

uint16_t greyKey(uint8_t make, uint8_t flags) {
  bool alt = flags & shiftbit::kAlt, ctrl = flags & shiftbit::kCtrl;
  switch (make) {
    case 0x1C:
      return alt ? 0xA600 : ctrl ? 0xE00A : 0xE00D;  // keypad Enter
    case 0x35:
      return alt ? 0xA400 : ctrl ? 0x9500 : 0xE02F;  // keypad slash
    default:
      break;
  }
  if (make < 0x47 || make > 0x53 || make == 0x4A || make == 0x4C || make == 0x4E) return 0;
  if (alt) return code(uint8_t(make + 0x50), 0);  // 9700h..A300h
  if (ctrl) return code(kKeypadCtrl[make - 0x47], 0xE0);
  return code(make, 0xE0);
}

}  // namespace

uint8_t keypadDigit(uint8_t make) {
  return uint8_t(kKeypadDigits[make - 0x47] - '0');
}

uint16_t biosKeyCode(uint8_t make, bool grey, uint8_t flags) {
  if (grey) return greyKey(make, flags);
  if (make < 0x3B) return mainBlock(make, flags);
  if (make <= 0x44) {  // F1..F10
    uint8_t add = (flags & shiftbit::kAlt)                                   ? 0x2D
                  : (flags & shiftbit::kCtrl)                                ? 0x23
                  : (flags & (shiftbit::kLeftShift | shiftbit::kRightShift)) ? 0x19
                                                                             : 0;
    return code(uint8_t(make + add), 0);
  }
  if (make >= 0x47 && make <= 0x53) return keypad(make, flags);
  if (make == 0x57 || make == 0x58) {  // F11, F12
    uint8_t add = (flags & shiftbit::kAlt)                                   ? 0x34
                  : (flags & shiftbit::kCtrl)                                ? 0x32
                  : (flags & (shiftbit::kLeftShift | shiftbit::kRightShift)) ? 0x30
                                                                             : 0x2E;
    return code(uint8_t(make + add), 0);
  }
  return 0;
}

uint16_t layoutKeyCode(uint8_t make, uint16_t usCode, uint8_t ch, uint8_t flags, bool altGr) {
  if (ch == 0 || (flags & shiftbit::kCtrl)) return usCode;
  if ((flags & shiftbit::kAlt) && !altGr) return usCode;
  bool typing;
  if (make >= 0x47 && make <= 0x53 && make != 0x4C) {
    // Only where the key types a character now: the host's Num Lock may
    // differ from the BIOS's, and a cursor key stays a cursor key.
    typing = (usCode & 0xFF) != 0;
  } else {
    typing = (make < 0x3B && kPlain[make] >= ' ') || make == 0x56;
  }
  if (!typing) return usCode;
  // Character E0h with a scan code is how the grey keys are marked, which
  // int 16h 00h turns into a key without character; stored with scan code
  // 0, as Alt with the keypad stores it, it stays the character.
  return code(ch == 0xE0 ? 0 : make, ch);
}

bool standardKeyCode(uint16_t stored, uint16_t& out) {
  uint8_t scan = stored >> 8, ch = stored & 0xFF;
  if (scan == 0xE0) {  // keypad Enter (0Dh, 0Ah with Ctrl) and slash
    out = code(ch == 0x2F ? 0x35 : 0x1C, ch);
    return true;
  }
  if (scan > 0x84) return false;
  out = (ch == 0xE0 && scan != 0) ? code(scan, 0) : stored;
  return true;
}

}  // namespace platform
