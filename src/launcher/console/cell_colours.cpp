/*
 * Turns a terminal cell's two colours into one PC attribute byte. Default colours become fixed
 * numbers, palette indexes below 16 go through a bit swap, and the rest are matched as RGB against
 * a table of 16 colours. Bold and reverse are applied afterwards, to the 4-bit results.
 */
#include "launcher/console/cell_colours.h"

namespace launcher::console {
namespace {

constexpr uint8_t kRgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
constexpr uint8_t kDefaultForeground = 7;
constexpr uint8_t kDefaultBackground = 0;

uint8_t colourOf(VTermColor c, const VTermScreen* screen, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) {
    return foreground ? kDefaultForeground : kDefaultBackground;
  }
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    if (c.indexed.idx < 16) return colourOfAnsi(c.indexed.idx);
    // Converts the local copy in place, which is why c is taken by value.
    vterm_screen_convert_color_to_rgb(screen, &c);
  }
  return nearestColour(c.rgb.red, c.rgb.green, c.rgb.blue);
}

}  // namespace

uint8_t nearestColour(uint8_t red, uint8_t green, uint8_t blue) {
  uint8_t best = 0;
  int bestDistance = 1 << 30;
  for (uint8_t i = 0; i < 16; ++i) {
    int dr = int(red) - kRgb[i][0], dg = int(green) - kRgb[i][1], db = int(blue) - kRgb[i][2];
    // Weighted for the eye, which tells greens apart best and blues least.
    int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    // Strictly less, so at equal distance the lower colour number wins.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

uint8_t colourOfAnsi(uint8_t index) {
  static constexpr uint8_t kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Bits 0 and 2 trade places and bit 3, the intensity, is kept: 9 gives 4 | 8 = 12.
  return uint8_t(kPc[index & 7] | (index & 8));
}

uint8_t attributeOf(const VTermScreenCell& cell, const VTermScreen* screen) {
  uint8_t fg = colourOf(cell.fg, screen, true);
  uint8_t bg = colourOf(cell.bg, screen, false);
  // Bold comes before reverse, so a bold reversed default cell gets the bright colour as its
  // background: 7 becomes 15, and the byte is F0h.
  if (cell.attrs.bold && fg < 8) fg = uint8_t(fg + 8);
  if (cell.attrs.reverse) return uint8_t(fg << 4 | bg);
  return uint8_t(bg << 4 | fg);
}

}  // namespace launcher::console
