// Video BIOS character services: scrolling a window (06h/07h), reading and
// writing characters at the cursor (08h/09h/0Ah) and teletype output (0Eh).
// Text modes work on text memory; the planar modes draw glyphs of the
// current graphics font into the planes.
#include <algorithm>

#include "platform/vga/vga.h"
#include "platform/vga/video_bios.h"

namespace platform {

namespace {

// Planar rows follow the font in use, not the mode's own count: a 480-line picture with 16-line
// characters has 30. The clamp keeps a recorded height of 0 from dividing by zero.
uint8_t rowsOf(const VideoMode& m, uint16_t charHeight) {
  if (m.kind != DisplayKind::Planar) return m.rows;
  return uint8_t(m.height / std::clamp<uint16_t>(charHeight, 1, 32));
}

}  // namespace

// Works without a known mode too, falling back to B8000h and 1000h bytes a page. With 80 columns
// and that page size, page 1, row 2, column 0 is at 1000h + 160 * 2 = 1140h past the base.
uint32_t VideoBios::textCellAddress(uint8_t page, uint8_t column, uint8_t row) {
  const VideoMode* m = currentMode();
  uint32_t base = (m && m->kind == DisplayKind::MonoText) ? 0xB0000 : 0xB8000;
  uint16_t pageSize = m ? m->pageSize : 0x1000;
  // Inside the 32 KiB of text memory whatever the page and cell.
  uint32_t offset =
      (uint32_t(page & 7) * pageSize + (uint32_t(row) * bda16(bda::kColumns) + column) * 2);
  // The mask also clears bit 0, so the address is that of a character byte and the attribute at +
  // 1 stays inside as well.
  return base + (offset & 0x7FFE);
}

void VideoBios::scroll(Regs& r, bool up) {
  const VideoMode* m = currentMode();
  if (!m) return;
  uint8_t rows = rowsOf(*m, bda16(bda::kCharHeight));
  uint8_t cols = m->columns;
  uint8_t top = r.ch(), left = r.cl();
  uint8_t bottom = std::min<uint8_t>(r.dh(), uint8_t(rows - 1));
  uint8_t right = std::min<uint8_t>(r.dl(), uint8_t(cols - 1));
  // rows - 1 wraps to 255 when rows is 0, so that case is refused here before the bottom row is
  // used.
  if (rows == 0 || top > bottom || left > right) return;
  if (m->kind == DisplayKind::Planar) {
    scrollPlanar(r, up, *m);
    return;
  }
  int height = bottom - top + 1;
  int n = r.al();
  if (n == 0 || n > height) n = height;  // AL=0 blanks the window
  uint8_t* mem = pc_.memory();
  uint8_t page = bda8(bda::kActivePage);
  for (int i = 0; i < height; ++i) {
    // Rows are taken in the direction of the move, so each source row is read before it is
    // overwritten. Up by 1 over rows 0 to 24: 0 to 23 take 1 to 24, then 24 is blanked.
    int row = up ? top + i : bottom - i;
    int from = up ? row + n : row - n;
    bool copy = up ? from <= bottom : from >= top;
    for (int col = left; col <= right; ++col) {
      uint32_t to = textCellAddress(page, uint8_t(col), uint8_t(row));
      if (copy) {
        uint32_t src = textCellAddress(page, uint8_t(col), uint8_t(from));
        mem[to] = mem[src];
        mem[to + 1] = mem[src + 1];
      } else {
        mem[to] = 0x20;
        mem[to + 1] = r.bh();
      }
    }
  }
}

void VideoBios::scrollPlanar(Regs& r, bool up, const VideoMode& m) {
  Vga& vga = pc_.vga();
  int h = std::clamp<int>(bda16(bda::kCharHeight), 1, 32);
  int rows = rowsOf(m, uint16_t(h));
  int pitch = m.width / 8;
  int top = r.ch(), left = r.cl();
  int bottom = std::min<int>(r.dh(), rows - 1), right = std::min<int>(r.dl(), pitch - 1);
  int height = bottom - top + 1;
  int n = r.al();
  if (n == 0 || n > height) n = height;
  // The fill colour BH in every plane it has a bit for, plane p in byte p.
  uint32_t fill = 0;
  // BH=05h gives 00FF00FFh: planes 0 and 2 set, the others cleared.
  for (int p = 0; p < 4; ++p) fill |= (r.bh() >> p) & 1 ? 0xFFu << (8 * p) : 0;
  for (int i = 0; i < height * h; ++i) {
    int line = up ? top * h + i : (bottom + 1) * h - 1 - i;
    int from = up ? line + n * h : line - n * h;
    bool copy = up ? from < (bottom + 1) * h : from >= top * h;
    for (int col = left; col <= right; ++col) {
      uint16_t to = uint16_t(line * pitch + col);
      vga.setCell(to, copy ? vga.cell(uint16_t(from * pitch + col)) : fill);
    }
  }
  vga.markChanged();
}

// Glyph lines are read at the recorded height, so vector 43h and that height must describe the
// same font. Without XOR the whole cell is replaced, unset glyph bits becoming colour 0.
void VideoBios::putGlyph(const VideoMode& m, uint8_t column, uint8_t row, uint8_t ch,
                         uint8_t colour) {
  Vga& vga = pc_.vga();
  uint16_t h = std::clamp<uint16_t>(bda16(bda::kCharHeight), 1, 32);
  uint32_t font = pc_.vector(0x43).linear();
  int pitch = m.width / 8;
  for (int k = 0; k < h; ++k) {
    uint8_t bits = pc_.read8(font + uint32_t(ch) * h + k);
    uint16_t at = uint16_t((row * h + k) * pitch + column);
    uint32_t ink = 0;
    for (int p = 0; p < 4; ++p) ink |= (colour >> p) & 1 ? uint32_t(bits) << (8 * p) : 0;
    // Colour bit 7: the glyph is XORed into the picture.
    vga.setCell(at, (colour & 0x80) ? vga.cell(at) ^ ink : ink);
  }
  vga.markChanged();
}

void VideoBios::readCell(Regs& r) {
  const VideoMode* m = currentMode();
  if (!m || m->kind == DisplayKind::Planar) {
    r.ax = 0;
    return;
  }
  uint16_t pos = bda16(bda::cursorPosition(r.bh() & 7));
  uint32_t at = textCellAddress(r.bh(), uint8_t(pos), uint8_t(pos >> 8));
  r.setAl(pc_.memory()[at]);
  r.setAh(pc_.memory()[at + 1]);
}

void VideoBios::writeCells(Regs& r, bool withAttribute) {
  const VideoMode* m = currentMode();
  if (!m) return;
  // The planar modes keep to page 0's cursor, whatever BH says.
  uint8_t page = m->kind == DisplayKind::Planar ? 0 : uint8_t(r.bh() & 7);
  uint16_t pos = bda16(bda::cursorPosition(page));
  uint8_t col = uint8_t(pos), row = uint8_t(pos >> 8);
  uint8_t rows = rowsOf(*m, bda16(bda::kCharHeight));
  // Also keeps the subtractions for room below from wrapping.
  if (row >= rows || col >= m->columns) return;
  // The count stops at the end of the screen (text) or of the row (graphics).
  uint32_t room = m->kind == DisplayKind::Planar ? uint32_t(m->columns - col)
                                                 : uint32_t(rows - row) * m->columns - col;
  uint32_t count = std::min<uint32_t>(r.cx, room);
  for (uint32_t i = 0; i < count; ++i) {
    if (m->kind == DisplayKind::Planar) {
      // BL is used here even when withAttribute is false.
      putGlyph(*m, uint8_t(col + i), row, r.al(), r.bl());
      continue;
    }
    // Numbering cells across the screen lets a text run go on into the next row: from row 3,
    // column 79 of 80, the second character lands at row 4, column 0.
    uint32_t cell = row * m->columns + col + i;
    uint32_t at = textCellAddress(page, uint8_t(cell % m->columns), uint8_t(cell / m->columns));
    pc_.memory()[at] = r.al();
    if (withAttribute) pc_.memory()[at + 1] = r.bl();
  }
}

void VideoBios::teletype(Regs& r) {
  const VideoMode* m = currentMode();
  if (!m) return;
  bool planar = m->kind == DisplayKind::Planar;
  uint8_t page = planar ? 0 : bda8(bda::kActivePage);
  uint16_t pos = bda16(bda::cursorPosition(page));
  int col = pos & 0xFF, row = pos >> 8;
  int rows = rowsOf(*m, bda16(bda::kCharHeight));
  switch (r.al()) {
    case 0x07:
      return;  // the bell is not sounded
    case 0x08:
      if (col > 0) --col;
      break;
    case 0x0D:
      col = 0;
      break;
    case 0x0A:
      ++row;
      break;
    default:
      // A cursor left outside the screen draws nothing, but still advances below and so gets back
      // into range.
      if (row < rows && col < m->columns) {
        if (planar) {
          putGlyph(*m, uint8_t(col), uint8_t(row), r.al(), r.bl());
        } else {
          pc_.memory()[textCellAddress(page, uint8_t(col), uint8_t(row))] = r.al();
        }
      }
      if (++col >= m->columns) {
        col = 0;
        ++row;
      }
      break;
  }
  if (row >= rows) {
    row = rows - 1;
    Regs s;
    s.ax = 0x0601;
    // The new bottom row takes the attribute found in it at the cursor's column before the scroll;
    // in planar modes it is filled with colour 0.
    uint8_t attr = planar ? 0 : pc_.memory()[textCellAddress(page, uint8_t(col), uint8_t(row)) + 1];
    s.setBh(attr);
    s.dx = uint16_t((rows - 1) << 8 | (m->columns - 1));
    scroll(s, true);
  }
  setCursorPosition(page, uint16_t(row << 8 | col));
}

}  // namespace platform
