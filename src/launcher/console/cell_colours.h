#pragma once
// Terminal colours as the PC text screen's 16 attribute colours.
#include <vterm.h>

#include <cstdint>

namespace launcher::console {

// The attribute colour (0-15) nearest to an RGB colour, in the colours the
// default palette shows (the brown of 6 included).
uint8_t nearestColour(uint8_t red, uint8_t green, uint8_t blue);

// The attribute colour of one of the 16 ANSI colours: the same names on a
// PC, where red and blue trade places (ANSI 1 red is colour 4).
uint8_t colourOfAnsi(uint8_t index);

// The attribute byte of a cell: foreground in bits 3-0, background in bits
// 7-4 (intense backgrounds, so the screen is shown with blinking off). The
// terminal's default colours are light grey on black, bold brightens the
// first eight colours, reverse swaps the two. `screen` gives the RGB of the
// 256-colour palette.
uint8_t attributeOf(const VTermScreenCell& cell, const VTermScreen* screen);

}  // namespace launcher::console
