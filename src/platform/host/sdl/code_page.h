#pragma once
// Text from the host's keyboard layout (UTF-8) as the PC's characters.
#include <cstdint>

namespace platform::sdl {

// The code page 437 byte of a Unicode character, 0 when the code page has
// none to type: control characters, and the pictures in 01h-1Fh and 7Fh,
// which a key never types.
uint8_t cp437FromUnicode(char32_t c);

// The one character a UTF-8 text holds; false for an empty or malformed text
// or one of several characters (an input method's composition).
bool singleCharacter(const char* utf8, char32_t& c);

// The code page 437 byte a key's text types, 0 when it has none.
uint8_t cp437FromText(const char* utf8);

}  // namespace platform::sdl
