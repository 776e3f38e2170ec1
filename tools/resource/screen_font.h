#pragma once
// The 8 x 19 screen font of block 0: 256 glyphs, one byte a pixel row, bit 7
// leftmost. Kept in the sources as a text sheet ('#' ink, '.' paper) and
// unpacked as a PNG glyph sheet of 16 x 16 cells.
#include <array>
#include <cstdint>
#include <string>

#include "picture.h"

namespace resource {

inline constexpr int glyphHeight = 19;
using ScreenFont = std::array<uint8_t, 256 * glyphHeight>;

bool readFontText(const std::string& path, ScreenFont& font, std::string& error);
bool writeFontText(const std::string& path, const ScreenFont& font, std::string& error);

// Cells of 8 x 19 with a one-pixel grid between them: ink colour 0, paper 15,
// grid 7.
Picture fontToSheet(const ScreenFont& font);
bool sheetToFont(const Picture& sheet, ScreenFont& font, std::string& error);

}  // namespace resource
