#include "launcher/console/terminal_keys.h"

#include "launcher/console/code_page.h"
#include "platform/bios/key_codes.h"

namespace launcher::console {
namespace {

using platform::shiftbit::kAlt;
using platform::shiftbit::kCtrl;
using platform::shiftbit::kLeftShift;
using platform::shiftbit::kRightShift;

TerminalKey character(char32_t c, int mod = VTERM_MOD_NONE) {
  return {TerminalKey::Kind::Character, c, VTERM_KEY_NONE, VTermModifier(mod)};
}
TerminalKey named(VTermKey k, int mod = VTERM_MOD_NONE) {
  return {TerminalKey::Kind::Key, 0, k, VTermModifier(mod)};
}

// The editing and cursor keys: plain, with Ctrl and with Alt, by scan code.
struct CursorKey {
  uint8_t plain, ctrl, alt;
  VTermKey key;
};
constexpr CursorKey kCursorKeys[] = {
    {0x47, 0x77, 0x97, VTERM_KEY_HOME},   {0x48, 0x8D, 0x98, VTERM_KEY_UP},
    {0x49, 0x84, 0x99, VTERM_KEY_PAGEUP}, {0x4B, 0x73, 0x9B, VTERM_KEY_LEFT},
    {0x4D, 0x74, 0x9D, VTERM_KEY_RIGHT},  {0x4F, 0x75, 0x9F, VTERM_KEY_END},
    {0x50, 0x91, 0xA0, VTERM_KEY_DOWN},   {0x51, 0x76, 0xA1, VTERM_KEY_PAGEDOWN},
    {0x52, 0x92, 0xA2, VTERM_KEY_INS},    {0x53, 0x93, 0xA3, VTERM_KEY_DEL},
};

// The US characters of the main block by scan code, for Alt combinations,
// which the BIOS stores without one.
constexpr char kMainBlock[] =
    "\0\0"
    "1234567890-=\0\0"
    "qwertyuiop[]\0\0"
    "asdfghjkl;'`\0\\"
    "zxcvbnm,./";

TerminalKey functionKey(uint8_t scan, int shiftMod) {
  // F1-F10 in four blocks of ten (plain, Shift, Ctrl, Alt), F11-F12 in pairs.
  struct Block {
    uint8_t first, count, number;
    int mod;
  };
  static constexpr Block kBlocks[] = {
      {0x3B, 10, 1, VTERM_MOD_NONE}, {0x54, 10, 1, VTERM_MOD_SHIFT}, {0x5E, 10, 1, VTERM_MOD_CTRL},
      {0x68, 10, 1, VTERM_MOD_ALT},  {0x85, 2, 11, VTERM_MOD_NONE},  {0x87, 2, 11, VTERM_MOD_SHIFT},
      {0x89, 2, 11, VTERM_MOD_CTRL}, {0x8B, 2, 11, VTERM_MOD_ALT},
  };
  for (const Block& b : kBlocks) {
    if (scan >= b.first && scan < b.first + b.count) {
      return named(VTermKey(VTERM_KEY_FUNCTION(b.number + scan - b.first)), b.mod | shiftMod);
    }
  }
  return {};
}

}  // namespace

TerminalKey terminalKey(uint16_t code, uint8_t flags) {
  uint8_t scan = uint8_t(code >> 8), ch = uint8_t(code);
  int shift = (flags & (kLeftShift | kRightShift)) ? VTERM_MOD_SHIFT : VTERM_MOD_NONE;
  bool ctrl = flags & kCtrl;
  // The grey keys carry E0h as their character (a layout's alpha, E0h too,
  // comes with the scan code of a letter key).
  bool grey = false;
  for (const CursorKey& k : kCursorKeys) {
    grey = grey || (ch == 0xE0 && (scan == k.plain || scan == k.ctrl || scan == k.alt));
  }
  if (scan == 0xE0) {
    // Keypad Enter (E00Dh, Ctrl E00Ah) and slash (E02Fh).
    if (ch == 0x0D) return named(VTERM_KEY_ENTER);
    if (ch == 0x0A) return character('\n');
    if (ch == 0x2F) return character('/');
  }
  if (ch != 0 && !grey) {
    switch (code) {
      case 0x1C0D:
        return named(VTERM_KEY_ENTER);
      case 0x0E08:
        return named(VTERM_KEY_BACKSPACE);
      case 0x0F09:
        return named(VTERM_KEY_TAB);
      case 0x011B:
        return named(VTERM_KEY_ESCAPE);
      default:
        break;
    }
    // Ctrl+Shift+V pastes; Ctrl+Space is NUL, as in the usual terminals.
    if (code == 0x2F16 && shift) return {TerminalKey::Kind::Paste};
    if (ch == ' ' && ctrl) return character(0);
    return character(ch < 0x20 || ch == 0x7F ? char32_t(ch) : unicodeOf(ch));
  }
  // Extended keys: no character (or E0h for the grey cursor block).
  if (scan == 0x52 && shift && !ctrl && (flags & kAlt) == 0) return {TerminalKey::Kind::Paste};
  for (const CursorKey& k : kCursorKeys) {
    if (scan == k.plain) return named(k.key, shift | (ctrl ? VTERM_MOD_CTRL : 0));
    if (scan == k.ctrl) return named(k.key, shift | VTERM_MOD_CTRL);
    if (scan == k.alt) return named(k.key, shift | VTERM_MOD_ALT);
  }
  if (TerminalKey f = functionKey(scan, shift); f.kind != TerminalKey::Kind::None) return f;
  switch (scan) {
    case 0x03:
      return character(0);  // Ctrl+2: NUL
    case 0x0E:
      return named(VTERM_KEY_BACKSPACE, VTERM_MOD_ALT);
    case 0x0F:
      return named(VTERM_KEY_TAB, shift ? VTERM_MOD_SHIFT : VTERM_MOD_NONE);
    case 0x94:
      return named(VTERM_KEY_TAB, VTERM_MOD_CTRL);
    case 0xA5:
      return named(VTERM_KEY_TAB, VTERM_MOD_ALT);
    case 0x01:
      return named(VTERM_KEY_ESCAPE, VTERM_MOD_ALT);
    case 0x1C:
      return named(VTERM_KEY_ENTER, VTERM_MOD_ALT);
    default:
      break;
  }
  // Alt with a digit row key (78h-83h) or another key of the main block.
  if (scan >= 0x78 && scan <= 0x83)
    return character(char32_t(kMainBlock[scan - 0x76]), VTERM_MOD_ALT);
  if (scan < sizeof kMainBlock - 1 && kMainBlock[scan] != 0) {
    char32_t c = char32_t(kMainBlock[scan]);
    if (shift && c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    return character(c, VTERM_MOD_ALT);
  }
  return {};
}

}  // namespace launcher::console
