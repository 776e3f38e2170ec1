#pragma once
// Character cells on the terminal: the PC's text screen (code page 437 in
// its attribute colours) and the symbol picture of a graphics mode both end
// as a grid of cells, of which only the changed ones are written.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace platform::term {

// How colours are written: 24-bit, the 256-colour palette, or the 16 ANSI
// colours (then fg and bg are PC attribute colour numbers 0-15).
enum class Colours : uint8_t { Direct, Palette256, Ansi16 };

struct Cell {
  char32_t ch = U' ';
  uint32_t fg = 0, bg = 0;  // 0xRRGGBB, a palette index, or a colour number
  bool blink = false;
  bool underline = false;  // a caret under the character
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct CellGrid {
  int cols = 0, rows = 0;
  std::vector<Cell> cells;
  Cell& at(int col, int row) { return cells[size_t(row) * cols + col]; }
  const Cell& at(int col, int row) const { return cells[size_t(row) * cols + col]; }
};

// Appends to `out` what turns `shown` into `now` on the terminal, the grid's
// top-left at 0-based (row0, col0); `shown` becomes `now`. A `shown` of
// another size is drawn in full.
void writeCells(const CellGrid& now, CellGrid& shown, int row0, int col0, Colours colours,
                std::string& out);

// The Unicode character of a code page 437 byte (the pictures of 01h-1Fh
// and 7Fh included, as the screen shows them).
char32_t unicodeFromCp437(uint8_t c);
void appendUtf8(char32_t c, std::string& out);

// The PC's text screen as the display shows it: characters, colours, blink,
// the mouse driver's text cursor, and where the hardware cursor stands.
struct TextScreen {
  CellGrid grid;
  bool cursorShown = false;
  int cursorCol = 0, cursorRow = 0;
};
void readTextScreen(Pc& pc, Colours colours, TextScreen& out);

}  // namespace platform::term
