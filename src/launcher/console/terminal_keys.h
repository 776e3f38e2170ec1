#pragma once
// A key the BIOS read (int 16h function 10h: scan code high, character low)
// as what a terminal sends for it: a character, or a named key for libvterm
// to encode, with the modifiers held.
#include <vterm.h>

#include <cstdint>

namespace launcher::console {

struct TerminalKey {
  enum class Kind : uint8_t { None, Character, Key, Paste } kind = Kind::None;
  char32_t character = 0;  // Character
  VTermKey key = VTERM_KEY_NONE;
  VTermModifier mod = VTERM_MOD_NONE;
  friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

// `shiftFlags`: the BIOS flag byte 0040:0017 as the key came. Shift+Insert
// and Ctrl+Shift+V are Paste, as in the usual terminals.
TerminalKey terminalKey(uint16_t code, uint8_t shiftFlags);

}  // namespace launcher::console
