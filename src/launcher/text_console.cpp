/*
 * Writes text straight into the PC's video memory, taking mode, size and cursor from the BIOS data
 * area. writeLine fills the cells and calls newLine to move down or scroll, then stores the cursor
 * for the next writer.
 */
#include "launcher/text_console.h"

#include <cstring>

#include "common/bios_data_layout.h"

namespace launcher {
namespace {

// BIOS data area fields the console follows.
constexpr uint32_t kVideoMode = bda::kAddress + bda::kVideoMode;
constexpr uint32_t kColumns = bda::kAddress + bda::kColumns;
constexpr uint32_t kLastRow = bda::kAddress + bda::kRowsLess1;
constexpr uint32_t kCursorPage0 = bda::kAddress + bda::cursorPosition(0);  // column, then row
constexpr uint8_t kAttribute = 0x07;

struct Geometry {
  uint32_t base;
  uint8_t columns;
  uint8_t rows;
};

// The image is untrusted: a layout the console cannot fit is taken as 80 x 25.
Geometry geometry(const uint8_t* memory) {
  Geometry g{memory[kVideoMode] == 7 ? 0xB0000u : 0xB8000u, 80, 25};
  uint16_t columns = uint16_t(memory[kColumns] | (memory[kColumns + 1] << 8));
  if (columns == 40) g.columns = 40;
  // The field holds the last row's number: 49 gives 50 rows, while 255 wraps to 0 and leaves 25.
  uint8_t rows = uint8_t(memory[kLastRow] + 1);
  if (rows == 43 || rows == 50) g.rows = rows;
  return g;
}

}  // namespace

void TextConsole::newLine(uint8_t*& screen, uint8_t& column, uint8_t& row) {
  const Geometry g = geometry(image_.memory());
  column = 0;
  if (++row < g.rows) return;
  row = uint8_t(g.rows - 1);
  const size_t line = size_t(g.columns) * 2;
  // At 80 x 25 a line is 160 bytes, so 3840 bytes move up and row 24 is blanked.
  std::memmove(screen, screen + line, line * (g.rows - 1));
  uint8_t* last = screen + line * (g.rows - 1);
  for (size_t i = 0; i < line; i += 2) {
    last[i] = ' ';
    last[i + 1] = kAttribute;
  }
}

void TextConsole::writeLine(std::string_view text) {
  uint8_t* memory = image_.memory();
  const Geometry g = geometry(memory);
  uint8_t* screen = memory + g.base;
  uint8_t column = memory[kCursorPage0];
  uint8_t row = memory[kCursorPage0 + 1];
  // A cursor outside the screen would address cells beyond it.
  if (column >= g.columns || row >= g.rows) column = row = 0;
  if (column != 0) newLine(screen, column, row);
  for (char ch : text) {
    // Wrapping waits for the next character, so exactly 80 characters on 80 columns take one row,
    // not two.
    if (column == g.columns) newLine(screen, column, row);
    unsigned char c = static_cast<unsigned char>(ch);
    uint8_t* cell = screen + (size_t(row) * g.columns + column) * 2;
    cell[0] = c < 0x20 || c == 0x7F ? '?' : c;
    cell[1] = kAttribute;
    ++column;
  }
  newLine(screen, column, row);
  memory[kCursorPage0] = column;
  memory[kCursorPage0 + 1] = row;
}

}  // namespace launcher
