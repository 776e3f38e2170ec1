#pragma once
// The colours a picture is designed in: the 6-bit EGA values of the program's
// palette tables turned into RGB, the way the VGA BIOS loads the DAC in mode 12h.
#include <array>
#include <cstdint>

namespace resource {

struct Rgb {
  uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
using Palette = std::array<Rgb, 16>;

// Bits 2/1/0 red/green/blue at two thirds, bits 5/4/3 at one third.
constexpr Rgb egaColour(uint8_t v) {
  return Rgb{uint8_t((v & 4 ? 0xAA : 0) + (v & 0x20 ? 0x55 : 0)),
             uint8_t((v & 2 ? 0xAA : 0) + (v & 0x10 ? 0x55 : 0)),
             uint8_t((v & 1 ? 0xAA : 0) + (v & 0x08 ? 0x55 : 0))};
}

constexpr Palette paletteOf(const std::array<uint8_t, 16>& values) {
  Palette p{};
  for (int i = 0; i < 16; ++i) p[i] = egaColour(values[i]);
  return p;
}

// Colour 6 follows the menu shown (27h Menu One, 03h Menu Two); the files
// carry Menu One's.
inline constexpr uint8_t menuOneColour6 = 0x27;
inline constexpr uint8_t menuTwoColour6 = 0x03;
inline constexpr std::array<uint8_t, 16> menuPaletteValues = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, menuOneColour6, 0x07,
    0x38, 0x39, 0x27, 0x3B, 0x3C, 0x3D, 0x3E,           0x3F};
inline constexpr std::array<uint8_t, 16> openingPaletteValues = {
    0x00, 0x01, 0x3F, 0x03, 0x04, 0x05, 0x00, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

inline constexpr Palette menuPalette = paletteOf(menuPaletteValues);
inline constexpr Palette openingPalette = paletteOf(openingPaletteValues);

// The two opening pictures are shown with the opening palette.
constexpr const Palette& paletteForBlock(int block) {
  return block == 22 || block == 23 ? openingPalette : menuPalette;
}

}  // namespace resource
