#pragma once
// What the monitor shows, apart from video memory: blanking through the
// Attribute Controller's Colour Plane Enable, the 16 palette registers, and
// the display start (hardware panning over the 760-line drawing area).
#include <array>
#include <cstdint>

namespace graphics {

// Palette registers 0 to 15 and the overscan register, as int 10h AX=1002h
// takes them. Values are 6-bit EGA colours: bits 2-0 red, green, blue at two
// thirds, bits 5-3 the same at one third.
using PaletteTable = std::array<uint8_t, 17>;

extern const PaletteTable standardPalette;
// Colour 6 is set before each load: 27h while Menu One is shown, 03h while
// Menu Two is.
extern PaletteTable menuPalette;
extern const PaletteTable openingPalette;
constexpr uint8_t kMenuOneColour6 = 0x27;
constexpr uint8_t kMenuTwoColour6 = 0x03;

extern uint16_t panX;
extern uint16_t panY;

// Program start: no panning, Menu One's colour 6.
void initDisplayControl();

void hideDisplay();
void showDisplay();
void setPaletteRegisters(const PaletteTable& table);
// The display starts at pixel (x, y) of a drawing area `bytesPerLine` wide.
void panDisplay(uint16_t x, uint16_t y, uint16_t bytesPerLine);

}  // namespace graphics
