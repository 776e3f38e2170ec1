#pragma once
// Fonts and text on the graphics screen. Glyphs are read only from the video
// BIOS's current graphics font: the table vector 43h points to (0000:010C)
// and the character height at 0040:0085.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/counted_string.h"
#include "common/resource_layout.h"

namespace graphics {

// 256 glyphs of 8 x 19 pixels, glyph c at 19 * c, bit 7 the leftmost pixel.
constexpr uint16_t kScreenFontSize = resourceBlockSizes[screenFontBlock];
constexpr uint8_t kHighlightMarker = '@';

// Program start: no copy of a screen font held (the heap starts empty too).
void initText();

// Makes `font` (256 glyphs of `height` lines) the BIOS graphics font.
void useScreenFont(const uint8_t* font, uint16_t height);
// 8: the 8 x 8 ROM font, 16: 8 x 16, anything else: 8 x 14.
void useRomFont(uint8_t height);
uint16_t currentFontHeight();

// Draws opaque cells from (column, row), both counted from 1. A character
// after "@" takes the highlight colour; the marker itself takes no cell.
void drawText(uint8_t column, uint8_t row, uint8_t background, uint8_t foreground,
              uint8_t highlight, std::string_view text);

// The cells a text takes on the screen: a highlight marker takes none.
uint8_t visibleCells(std::string_view text);
// The text with blanks added until it takes `cells` cells, so that drawing
// it paints the whole of a field, whatever markers the text holds.
std::string paddedToCells(std::string_view text, uint8_t cells);

template <uint8_t N>
void drawText(uint8_t column, uint8_t row, uint8_t background, uint8_t foreground,
              uint8_t highlight, const CountedString<N>& text) {
  drawText(column, row, background, foreground, highlight, text.view());
}

}  // namespace graphics
