#pragma once
// The terminal's characters as the PC's: Unicode to code page 437 and back,
// with the pictures of 01h-1Fh and 7Fh, since a text screen shows every byte.
#include <cstdint>

namespace launcher::console {

// What a character the code page lacks is shown as: an inverted question
// mark, visible and unlike anything a program means to print in its place.
constexpr uint8_t kReplacement = 0xA8;

// The Unicode character code page 437 byte `b` shows (0 for 00h).
char32_t unicodeOf(uint8_t b);

// The byte that shows `c`: its own where the code page has it, a near
// look-alike for some common characters it lacks (curly quotes, dashes,
// rounded and heavy box corners), else kReplacement. 0 and controls are
// blank (20h).
uint8_t cp437Of(char32_t c);

}  // namespace launcher::console
