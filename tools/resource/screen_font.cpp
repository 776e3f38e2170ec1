/*
 * Converts the screen font between its rows of bits in memory and two editable forms, a text sheet
 * and a picture of 16 x 16 cells. Each form has a writer and a reader that agree on glyph order
 * and on 0x80 being the left pixel, so a font written and read back is unchanged. The readers
 * store into the caller's array and report failure by returning false with a reason in error.
 */
#include "screen_font.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "file_bytes.h"

namespace resource {

namespace {

constexpr int cellStepX = 9;
constexpr int cellStepY = glyphHeight + 1;
// The extra 1 closes the grid at the right and bottom: 16 * 9 + 1 = 145 wide and 16 * 20 + 1 = 321
// high.
constexpr uint16_t sheetWidth = 16 * cellStepX + 1;
constexpr uint16_t sheetHeight = 16 * cellStepY + 1;
constexpr uint8_t inkColour = 0;
constexpr uint8_t paperColour = 15;
constexpr uint8_t gridColour = 7;

}  // namespace

bool readFontText(const std::string& path, ScreenFont& font, std::string& error) {
  // The sheet is about 44,000 bytes; the limit leaves room for comments.
  constexpr size_t maxFontTextBytes = size_t(1) << 20;
  std::vector<uint8_t> bytes;
  if (!readFileBytes(path, maxFontTextBytes, bytes, error)) return false;
  if (bytes.size() > maxFontTextBytes) {
    error = path + ": too long for a font sheet";
    return false;
  }
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  // A failure further down leaves the font partly filled, so the caller can use it only when the
  // result is true.
  font.fill(0);
  std::string line;
  int lineNumber = 0;
  int glyph = -1;
  // Starting as if a glyph had just ended lets the first header pass the row count check, and
  // glyph -1 makes 0 the first code expected.
  int row = glyphHeight;
  auto fail = [&](const std::string& why) {
    error = path + ":" + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    // A sheet saved with CRLF line ends would otherwise have pixel rows of 9 characters.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line.rfind("glyph ", 0) == 0) {
      if (row != glyphHeight) return fail("glyph " + std::to_string(glyph) + " has too few rows");
      unsigned code = 0;
      if (std::sscanf(line.c_str() + 6, "%x", &code) != 1 || int(code) != glyph + 1) {
        return fail("expected glyph " + std::to_string(glyph + 1) + " (in hex)");
      }
      glyph = int(code);
      row = 0;
      continue;
    }
    if (glyph < 0 || row >= glyphHeight) return fail("pixel row outside a glyph");
    if (line.size() != 8) return fail("a pixel row has 8 characters");
    uint8_t bits = 0;
    for (int x = 0; x < 8; ++x) {
      if (line[x] == '#') {
        bits |= uint8_t(0x80 >> x);
      } else if (line[x] != '.') {
        return fail("pixel rows use '#' and '.' only");
      }
    }
    font[size_t(glyph) * glyphHeight + row++] = bits;
  }
  if (glyph != 255 || row != glyphHeight) {
    // Moves the reported position one past the last line, where the sheet stopped short.
    ++lineNumber;
    return fail("the font needs all 256 glyphs of 19 rows");
  }
  return true;
}

bool writeFontText(const std::string& path, const ScreenFont& font, std::string& error) {
  std::ostringstream out;
  out << "; Screen font: 256 glyphs of 8 x 19 pixels in code page 437 order.\n";
  for (int c = 0; c < 256; ++c) {
    char head[32];
    std::snprintf(head, sizeof head, "glyph %02X", c);
    out << head;
    // The character is a label for people: readFontText ends the hex number at the space, so the
    // header for A still reads as 0x41.
    if (c > 32 && c < 127) out << "  " << char(c);
    out << '\n';
    for (int r = 0; r < glyphHeight; ++r) {
      const uint8_t bits = font[size_t(c) * glyphHeight + r];
      for (int x = 0; x < 8; ++x) out << ((bits & (0x80 >> x)) ? '#' : '.');
      out << '\n';
    }
  }
  std::ofstream file(path, std::ios::binary);
  file << out.str();
  // A failed open or write leaves the stream in a failed state, so this one test covers both.
  if (!file.flush()) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

Picture fontToSheet(const ScreenFont& font) {
  Picture sheet(sheetWidth, sheetHeight, gridColour);
  for (int c = 0; c < 256; ++c) {
    // Glyph 0x41 is 65, which is column 1, row 4, so its pixels start at x = 10, y = 81.
    const int left = 1 + (c % 16) * cellStepX;
    const int top = 1 + (c / 16) * cellStepY;
    for (int r = 0; r < glyphHeight; ++r) {
      const uint8_t bits = font[size_t(c) * glyphHeight + r];
      for (int x = 0; x < 8; ++x) {
        sheet.at(left + x, top + r) = (bits & (0x80 >> x)) ? inkColour : paperColour;
      }
    }
  }
  return sheet;
}

bool sheetToFont(const Picture& sheet, ScreenFont& font, std::string& error) {
  // The loops below index by the fixed cell layout, so only this exact size keeps them inside the
  // picture.
  if (sheet.width != sheetWidth || sheet.height != sheetHeight) {
    error = "a glyph sheet is " + std::to_string(sheetWidth) + " x " + std::to_string(sheetHeight) +
            " pixels, this one is " + std::to_string(sheet.width) + " x " +
            std::to_string(sheet.height);
    return false;
  }
  for (int c = 0; c < 256; ++c) {
    const int left = 1 + (c % 16) * cellStepX;
    const int top = 1 + (c / 16) * cellStepY;
    for (int r = 0; r < glyphHeight; ++r) {
      uint8_t bits = 0;
      for (int x = 0; x < 8; ++x) {
        // Every colour other than 0 counts as paper, and the grid pixels are not looked at.
        if (sheet.at(left + x, top + r) == inkColour) bits |= uint8_t(0x80 >> x);
      }
      font[size_t(c) * glyphHeight + r] = bits;
    }
  }
  return true;
}

}  // namespace resource
