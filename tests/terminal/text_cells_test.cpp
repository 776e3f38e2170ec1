// A graphics screen in a terminal without pixels: the text on the program's
// grid read back from the glyphs of the font the program installed, the
// words painted into pictures found by their ink, the rest as symbols.
#include "platform/host/terminal/text_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/host/terminal/lettering.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "platform/vga/rom_font.h"
#include "platform/vga/vga.h"

namespace platform {
namespace {

constexpr uint32_t kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A PC in mode 12h with an 8 x 19 font of its own installed as the
// program installs its screen font: the 8 x 16 glyphs two rows down, the
// lines and blocks carried through the cell.
struct Screen {
  static constexpr uint32_t kFontAt = 0x20000;
  Screen() {
    Regs r;
    r.ax = 0x12;
    pc.interrupt(0x10, r);
    for (int c = 0; c < 256; ++c) {
      for (int y = 0; y < 19; ++y) {
        font[c][y] = y >= 2 && y < 18 ? kRomFont8x16[c * 16 + y - 2] : 0;
        // Lines and blocks run through the whole cell, so that they join.
        if (c >= 0xB0 && c < 0xE0 && (y < 2 || y == 18)) {
          font[c][y] = kRomFont8x16[c * 16 + (y < 2 ? 0 : 15)];
        }
      }
    }
    std::memcpy(pc.memory() + kFontAt, font, sizeof font);
    Regs f;
    f.ax = 0x1121;
    f.es = uint16_t(kFontAt >> 4);
    f.bp = 0;
    f.cx = 19;
    f.bx = 0;
    f.dx = 25;
    pc.interrupt(0x10, f);
    fill(7);
  }
  void fill(int colour) {
    for (int p = 0; p < 4; ++p) {
      for (uint32_t o = 0; o < 80u * 760; ++o) {
        pc.vga().setPlaneByte(p, uint16_t(o), (colour >> p & 1) ? 0xFF : 0);
      }
    }
  }
  void glyphRows(uint16_t at, const uint8_t* rows, int h, int fg, int bg) {
    for (int y = 0; y < h; ++y) {
      for (int p = 0; p < 4; ++p) {
        uint8_t v = uint8_t(((fg >> p & 1) ? rows[y] : 0) | ((bg >> p & 1) ? ~rows[y] : 0));
        pc.vga().setPlaneByte(p, uint16_t(at + y * 80), v);
      }
    }
  }
  // The program's drawText on the canvas: column and row from 1, "@" marks
  // the next character for the highlight colour.
  void text(int col, int row, int bg, int fg, int hl, const std::string& s, int h = 19) {
    int x = col - 1;
    for (size_t i = 0; i < s.size(); ++i) {
      int colour = fg;
      if (s[i] == '@' && i + 1 < s.size()) {
        ++i;
        colour = hl;
      }
      uint8_t c = uint8_t(s[i]);
      const uint8_t* rows = h == 19 ? font[c] : &kRomFont8x16[c * 16];
      glyphRows(uint16_t((row - 1) * h * 80 + x), rows, h, colour, bg);
      ++x;
    }
  }
  // An arrow's tip, white with a black edge, over the top of the "h" and
  // "e" of a word at column 6 of row 2.
  void arrowOverHe() {
    for (int y = 19; y < 19 + 9; ++y) {
      for (int x = 8 * 6 + 3; x < 8 * 6 + 3 + (y - 18); ++x) pixel(x, y, x == 8 * 6 + 3 ? 0 : 15);
    }
  }
  void pixel(int x, int y, int colour) {
    uint16_t at = uint16_t(y * 80 + x / 8);
    uint8_t bit = uint8_t(0x80 >> (x % 8));
    for (int p = 0; p < 4; ++p) {
      uint8_t v = pc.vga().planeByte(p, at);
      pc.vga().setPlaneByte(p, at, (colour >> p & 1) ? (v | bit) : (v & ~bit));
    }
  }
  void showFrom(int line) {
    uint16_t start = uint16_t(line * 80);
    pc.vga().setCrtc(kCrtcStartHigh, uint8_t(start >> 8));
    pc.vga().setCrtc(kCrtcStartLow, uint8_t(start));
  }
  // Draws through the text cells; the grid's rows as UTF-8.
  std::vector<std::string> draw(term::TextCells& cells) {
    Picture pic;
    pc.vga().render(pic);
    std::string out;
    cells.encode(pc, pic, out);
    std::vector<std::string> rows;
    const term::CellGrid& g = cells.grid();
    for (int r = 0; r < g.rows; ++r) {
      std::string line;
      for (int c = 0; c < g.cols; ++c) term::appendUtf8(g.at(c, r).ch, line);
      rows.push_back(line);
    }
    return rows;
  }

  std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
  Pc pc{*image};
  uint8_t font[256][19];
};

// `n` cells of the terminal's row `row` from column `col` (both within the
// grid's place) as the last encode left them, as UTF-8.
std::string shownAt(const term::TextCells& cells, int row, int col, int n) {
  const term::CellGrid& g = cells.screen();
  std::string out;
  for (int c = col; c < std::min(g.cols, col + n); ++c) term::appendUtf8(g.at(c, row).ch, out);
  return out;
}

std::unique_ptr<term::TextCells> cellsFor(int cols, int rows,
                                          term::Colours colours = term::Colours::Direct) {
  auto cells = std::make_unique<term::TextCells>();
  cells->configure({cols, rows, 0, 0}, colours, false);
  return cells;
}

TEST(TerminalTextCells, TextOnTheGridIsCharactersInItsColoursInBothViews) {
  Screen s;
  // Entry buttons of both halves (rows 2 and 27), and the highlight letter.
  s.text(4, 2, 7, 8, 4, "@A");
  s.text(6, 2, 7, 8, 4, "Shell");
  s.text(30, 14, 7, 8, 4, "@N");
  s.text(4, 27, 7, 8, 4, "@A");
  s.text(6, 27, 7, 8, 4, "Lower one");
  // A patch of three colours is no text.
  for (int y = 0; y < 19; ++y) {
    for (int x = 0; x < 8; ++x) s.pixel(600 + x, 19 + y, (x + y) % 3);
  }
  auto owned = cellsFor(80, 25);
  term::TextCells& cells = *owned;
  std::vector<std::string> rows = s.draw(cells);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[1].substr(3, 8), "A Shell ");
  EXPECT_EQ(rows[13].substr(29, 1), "N");
  const term::Cell& a = cells.grid().at(3, 1);
  EXPECT_EQ(a.fg, kRgb[4]);
  EXPECT_EQ(a.bg, kRgb[7]);
  EXPECT_EQ(cells.grid().at(5, 1).fg, kRgb[8]);
  EXPECT_TRUE(cells.isText(5, 1));
  EXPECT_FALSE(cells.isText(75, 1));

  // The lower view starts at line 280: the canvas's rows stand 5 lines
  // into the display, and canvas row 27 is the terminal's row 11.
  s.showFrom(280);
  rows = s.draw(cells);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[11].substr(3, 12), "A Lower one ");
  EXPECT_EQ(cells.bands()[0].textY, 5);
  EXPECT_EQ(cells.bands()[0].y0, 0);
  EXPECT_EQ(cells.bands()[24].y1, 480);
}

TEST(TerminalTextCells, LinesInTheAdaptersFontTakeRowsOfTheirOwn) {
  // A page as the help screen draws it: a title on the 19-line grid, then
  // 17 lines on the 16-line grid at lines 160 to 431.
  Screen s;
  s.text(36, 5, 7, 4, 14, "Main");
  for (int i = 1; i <= 17; ++i) {
    s.text(7, i + 10, 7, 8, 4, "Line " + std::to_string(i) + " of the page", 16);
  }
  auto owned = cellsFor(80, 25);
  term::TextCells& cells = *owned;
  std::vector<std::string> rows = s.draw(cells);
  ASSERT_EQ(rows.size(), 25u);
  std::string all;
  int found = 0, last = -1;
  for (int r = 0; r < 25; ++r) {
    all += rows[size_t(r)] + "\n";
    for (int i = 1; i <= 17; ++i) {
      if (rows[size_t(r)].substr(6, 20) ==
          ("Line " + std::to_string(i) + " of the page      ").substr(0, 20)) {
        EXPECT_GT(r, last) << all;
        last = r;
        ++found;
      }
    }
  }
  EXPECT_EQ(found, 17) << all;
  EXPECT_NE(all.find("Main"), std::string::npos) << all;
}

TEST(TerminalTextCells, ACaretUnderACharacterUnderlinesIt) {
  Screen s;
  s.text(17, 18, 7, 0, 4, "Shell");
  // The caret: a 9 x 2 bar in XOR along the bottom of the cell of "h" and
  // the top of the cell below, one pixel into the cell before it.
  int x0 = 8 * 17 - 1, y0 = 19 * 18 - 1;
  for (int y = y0; y < y0 + 2; ++y) {
    for (int x = x0; x < x0 + 9; ++x) s.pixel(x, y, 7 ^ 8);
  }
  auto owned = cellsFor(80, 25);
  term::TextCells& cells = *owned;
  std::vector<std::string> rows = s.draw(cells);
  EXPECT_EQ(rows[17].substr(16, 6), "Shell ");
  EXPECT_FALSE(cells.grid().at(16, 17).underline);
  EXPECT_TRUE(cells.grid().at(17, 17).underline);
  EXPECT_FALSE(cells.grid().at(18, 17).underline);
}

TEST(TerminalTextCells, TextUnderThePointerIsReadThroughItAndShownInverse) {
  Screen s;
  s.text(6, 2, 7, 8, 4, "Shell  Mouse");
  // The pointer's colours differ from the text's.
  s.arrowOverHe();
  auto owned = cellsFor(80, 25);
  term::TextCells& cells = *owned;
  std::vector<std::string> rows = s.draw(cells);
  EXPECT_EQ(rows[1].substr(5, 12), "Shell  Mouse") << rows[1];
  // The covered cells in inverse: the pointer is where they are.
  EXPECT_EQ(cells.grid().at(5, 1).fg, kRgb[8]);
  EXPECT_EQ(cells.grid().at(6, 1).fg, kRgb[7]);
  EXPECT_EQ(cells.grid().at(6, 1).bg, kRgb[8]);
  // Where too little shows, the pointer stays a symbol.
  for (int y = 19; y < 38; ++y) {
    for (int x = 8 * 13; x < 8 * 13 + 7; ++x) s.pixel(x, y, 15);
  }
  rows = s.draw(cells);
  EXPECT_FALSE(cells.isText(13, 1)) << rows[1];
  EXPECT_EQ(cells.grid().at(12, 1).ch, U'M');
  EXPECT_EQ(cells.grid().at(14, 1).ch, U'u');
  // A patch of the text's ink with something white in it beside the word
  // is no block character read through a pointer.
  for (int y = 19; y < 38; ++y) {
    for (int x = 8 * 17; x < 8 * 18; ++x) s.pixel(x, y, y < 24 && x < 8 * 17 + 3 ? 15 : 8);
  }
  rows = s.draw(cells);
  EXPECT_FALSE(cells.isText(17, 1)) << rows[1];
}

TEST(TerminalTextCells, WordsPaintedIntoPicturesAreFoundWhereverTheyStand) {
  Screen s;
  auto owned = cellsFor(80, 25);
  term::TextCells& cells = *owned;
  // Every word of the table, in two colours, at a place off the grid; one
  // word at a time on the same grey, so that the cells search only the
  // lines that changed.
  for (int i = 0; i < term::kLetteringCount; ++i) {
    const term::Lettering& l = term::kLettering[i];
    s.fill(7);
    int x0 = std::min(101 + 3 * i, 639 - l.w), y0 = 203;
    for (int y = 0; y < l.h; ++y) {
      for (int x = 0; x < l.w; ++x) {
        char c = l.rows[y * l.w + x];
        if (c != '.') s.pixel(x0 + x, y0 + y, c == '1' ? 4 : 0);
      }
    }
    Picture pic;
    s.pc.vga().render(pic);
    std::vector<uint8_t> changed(480, 0);
    for (int y = y0; y < y0 + l.h; ++y) changed[size_t(y)] = 1;
    std::vector<term::FoundWord> found = term::findLettering(pic, &changed);
    bool seen = false;
    for (const term::FoundWord& f : found) {
      if (f.word == &l && f.x == x0 && f.y == y0) {
        seen = true;
        EXPECT_EQ(f.ink[0], kRgb[4]) << l.text;
        EXPECT_EQ(f.paper, kRgb[7]) << l.text;
      }
    }
    EXPECT_TRUE(seen) << l.text;
    std::vector<std::string> rows = s.draw(cells);
    std::string all;
    for (const std::string& r : rows) all += r + "\n";
    EXPECT_NE(all.find(l.text), std::string::npos) << l.text << "\n" << all;
  }
}

TEST(TerminalTextCells, ColoursFollowTheTerminalsDepth) {
  const struct {
    term::Colours colours;
    uint32_t fg, bg;
  } cases[] = {
      {term::Colours::Direct, 0xAA0000, 0xAAAAAA},
      {term::Colours::Palette256, 124, 248},
      {term::Colours::Ansi16, 4, 7},  // PC colour numbers: maroon and grey stay so
  };
  for (const auto& c : cases) {
    Screen s;
    s.text(10, 3, 7, 4, 4, "Red");
    auto owned = cellsFor(80, 25, c.colours);
    term::TextCells& cells = *owned;
    s.draw(cells);
    const term::Cell& cell = cells.grid().at(9, 2);
    EXPECT_EQ(cell.ch, U'R');
    EXPECT_EQ(cell.fg, c.fg) << int(c.colours);
    EXPECT_EQ(cell.bg, c.bg) << int(c.colours);
    // The symbols of a grey area keep grey too.
    const term::Cell& plain = cells.grid().at(60, 20);
    EXPECT_EQ(plain.bg, c.bg) << int(c.colours);
  }
}

TEST(TerminalTextCells, ALargerTerminalScalesTheGridWithinTheCanvasLimits) {
  // k x k cells a grid cell where the terminal holds the grid k times
  // over and the row for the note; never more symbols than the canvas
  // allows.
  const struct {
    int cols, rows, scale;
    bool note;
  } cases[] = {
      {80, 25, 1, false},  {120, 40, 1, true},   {159, 80, 1, true}, {160, 50, 1, true},
      {160, 51, 2, true},  {240, 75, 2, true},   {240, 76, 3, true}, {319, 101, 3, true},
      {320, 101, 4, true}, {1100, 540, 4, true},
  };
  Screen s;
  s.text(4, 2, 7, 8, 4, "@A");
  for (const auto& c : cases) {
    auto cells = cellsFor(c.cols, c.rows);
    s.draw(*cells);
    int k = c.scale;
    EXPECT_EQ(cells->scale(), k) << c.cols << " x " << c.rows;
    EXPECT_EQ(cells->noteRow(), c.note) << c.cols << " x " << c.rows;
    const term::CellGrid& g = cells->screen();
    EXPECT_EQ(g.cols, 80 * k);
    EXPECT_EQ(g.rows, 25 * k);
    EXPECT_LE(g.cols, term::TextCells::kMaxSymbolCols);
    EXPECT_LE(g.rows, term::TextCells::kMaxSymbolRows);
    // In the middle of the rows the grid may take.
    EXPECT_EQ(cells->col0(), (c.cols - 80 * k) / 2);
    EXPECT_EQ(cells->row0(), (c.rows - (c.note ? 1 : 0) - 25 * k) / 2);
    EXPECT_EQ(shownAt(*cells, k + cells->textRow(), 3 * k, 1), "A");
  }
}

TEST(TerminalTextCells, AtEachScaleRunsOfTextAreWholeFromTheirScaledColumns) {
  Screen s;
  // An entry button's letter and name, a second word after a gap; two
  // rows of a page whose columns line up; a caret under the "h" of a
  // field; a word painted into a picture.
  s.text(4, 2, 7, 8, 4, "@A");
  s.text(6, 2, 7, 8, 4, "Shell  Mouse");
  s.text(10, 5, 7, 9, 9, "F1  Help on Tasks");
  s.text(10, 6, 7, 9, 9, "F2  Save Menu");
  s.text(17, 18, 7, 0, 4, "Shell");
  for (int y = 19 * 18 - 1; y < 19 * 18 + 1; ++y) {
    for (int x = 8 * 17 - 1; x < 8 * 17 + 8; ++x) s.pixel(x, y, 7 ^ 8);
  }
  const term::Lettering& l = term::kLettering[0];
  for (int y = 0; y < l.h; ++y) {
    for (int x = 0; x < l.w; ++x) {
      char c = l.rows[y * l.w + x];
      if (c != '.') s.pixel(404 + x, 250 + y, c == '1' ? 4 : 0);
    }
  }
  for (int k = 1; k <= 3; ++k) {
    auto owned = cellsFor(80 * k, 25 * k + 1);
    term::TextCells& cells = *owned;
    s.draw(cells);
    ASSERT_EQ(cells.scale(), k);
    const term::CellGrid& g = cells.screen();
    int t = cells.textRow();
    // One cell a character from k times the grid column; single blanks
    // between words belong to the run, wider gaps end it.
    EXPECT_EQ(shownAt(cells, k + t, 3 * k, 8), "A Shell ") << k;
    EXPECT_EQ(shownAt(cells, k + t, 12 * k, 6), "Mouse ") << k;
    EXPECT_EQ(g.at(3 * k, k + t).fg, kRgb[4]) << k;
    EXPECT_EQ(g.at(3 * k + 2, k + t).fg, kRgb[8]) << k;
    EXPECT_EQ(shownAt(cells, 4 * k + t, 9 * k, 2), "F1") << k;
    EXPECT_EQ(shownAt(cells, 4 * k + t, 13 * k, 13), "Help on Tasks") << k;
    EXPECT_EQ(shownAt(cells, 5 * k + t, 13 * k, 9), "Save Menu") << k;
    // The other rows of text cells, and the rest of their width, are
    // blanks of the paper.
    for (int y = k; y < 2 * k; ++y) {
      for (int x = 3 * k; x < 17 * k; ++x) {
        const term::Cell& cell = g.at(x, y);
        if (y == k + t && (x < 3 * k + 7 || (x >= 12 * k && x < 12 * k + 5))) continue;
        EXPECT_EQ(cell.ch, U' ') << k << ": " << x << ", " << y;
        EXPECT_EQ(cell.bg, kRgb[7]) << k << ": " << x << ", " << y;
      }
    }
    // The caret under the "h", and nowhere else.
    int underlined = 0;
    for (const term::Cell& cell : g.cells) underlined += cell.underline;
    EXPECT_EQ(underlined, 1) << k;
    EXPECT_TRUE(g.at(16 * k + 1, 17 * k + t).underline) << k;
    EXPECT_EQ(shownAt(cells, 17 * k + t, 16 * k, 5), "Shell") << k;
    // The painted word as text, starting at its grid column scaled.
    int row = -1, col = -1;
    for (int r = 10; r < cells.grid().rows && row < 0; ++r) {
      for (int c = 0; c + 1 < term::TextCells::kCols; ++c) {
        if (cells.isText(c, r) && cells.grid().at(c, r).ch == char32_t(uint8_t(l.text[0]))) {
          row = r;
          col = c;
          break;
        }
      }
    }
    ASSERT_GE(row, 0) << k;
    int n = int(std::strlen(l.text));
    EXPECT_EQ(shownAt(cells, row * k + t, col * k, n), l.text) << k;
    // Around it, finer symbols would show pieces of the painted letters:
    // the cells of its ink are paper.
    if (k == 1) continue;
    int pieces = 0;
    for (int r = 0; r < cells.grid().rows; ++r) {
      const term::TextCells::Band& b = cells.bands()[size_t(r)];
      if (b.y1 <= 250 || b.y0 >= 250 + l.h) continue;
      for (int x = 404 / 8 * k; x < (404 + l.w + 7) / 8 * k; ++x) {
        for (int y = r * k; y < (r + 1) * k; ++y) {
          if (y == row * k + t && x >= col * k && x < col * k + n) continue;
          pieces += g.at(x, y).ch != U' ' || g.at(x, y).bg != kRgb[7];
        }
      }
    }
    EXPECT_EQ(pieces, 0) << k;
  }
}

TEST(TerminalTextCells, AtALargerScalePicturesAreFinerSymbols) {
  // A picture cell of three colours: blue top left, red top right, white
  // below. One cell cannot show it; k x k cells show its parts.
  Screen s;
  for (int y = 0; y < 19; ++y) {
    for (int x = 0; x < 8; ++x) s.pixel(480 + x, 380 + y, y >= 10 ? 15 : x < 4 ? 1 : 4);
  }
  // A blue dot of 3 x 3 pixels on white, off the finer cells' edges: each
  // symbol in the picture's two colours, never a blend of them.
  for (int y = 0; y < 19; ++y) {
    for (int x = 0; x < 8; ++x)
      s.pixel(400 + x, 380 + y, x >= 3 && x < 6 && y >= 7 && y < 10 ? 1 : 15);
  }
  // A pattern finer than the finer cells (a checker of red and white, as
  // the desktop's dither): cells alike, one even colour, no bars.
  for (int y = 19 * 15; y < 19 * 17; ++y) {
    for (int x = 8 * 40; x < 8 * 44; ++x) s.pixel(x, y, (x + y) % 2 ? 4 : 15);
  }
  auto solid = [](const term::Cell& c, uint32_t colour) {
    return (c.ch == U' ' && c.bg == colour) || (c.ch == U'\u2588' && c.fg == colour) ||
           (c.fg == colour && c.bg == colour);
  };
  for (int k = 1; k <= 4; ++k) {
    auto owned = cellsFor(80 * k, 25 * k + 1);
    term::TextCells& cells = *owned;
    s.draw(cells);
    ASSERT_FALSE(cells.isText(60, 20));
    const term::CellGrid& g = cells.screen();
    const term::Cell& topLeft = g.at(60 * k, 20 * k);
    const term::Cell& bottomRight = g.at(61 * k - 1, 21 * k - 1);
    if (k == 1) {
      EXPECT_FALSE(solid(topLeft, kRgb[1]));
      continue;
    }
    EXPECT_TRUE(solid(topLeft, kRgb[1])) << k;
    EXPECT_TRUE(solid(g.at(61 * k - 1, 20 * k), kRgb[4])) << k;
    EXPECT_TRUE(solid(bottomRight, kRgb[15])) << k;
    int blends = 0;
    for (int y = 20 * k; y < 21 * k; ++y) {
      for (int x = 50 * k; x < 51 * k; ++x) {
        for (uint32_t c : {g.at(x, y).fg, g.at(x, y).bg}) blends += c != kRgb[1] && c != kRgb[15];
      }
    }
    EXPECT_EQ(blends, 0) << k;
    ASSERT_FALSE(cells.isText(41, 15));
    const term::Cell& inside = g.at(41 * k, 15 * k + 1);
    EXPECT_EQ(inside.ch, U' ') << k;
    EXPECT_NE(inside.bg, kRgb[4]) << k;
    EXPECT_NE(inside.bg, kRgb[15]) << k;
    int unlike = 0;
    for (int y = 15 * k + 1; y < 17 * k - 1; ++y) {
      for (int x = 40 * k + 1; x < 44 * k - 1; ++x) unlike += !(g.at(x, y) == inside);
    }
    EXPECT_EQ(unlike, 0) << k;
  }
}

TEST(TerminalTextCells, MouseReportsMapBackThroughTheScale) {
  Screen s;
  s.text(4, 2, 7, 8, 4, "@A");
  s.text(6, 2, 7, 8, 4, "Shell");
  for (int k = 1; k <= 3; ++k) {
    // An odd terminal, so that the grid stands off its corner.
    auto owned = cellsFor(80 * k + 5, 25 * k + 3);
    term::TextCells& cells = *owned;
    s.draw(cells);
    int col0 = cells.col0() + 1, row0 = cells.row0() + 1;  // 1-based reports
    int px = 0, py = 0, lastX = -1, lastY = -1;
    // The k cells of a picture cell fall in it, left to right, top to bottom.
    for (int j = 0; j < k; ++j) {
      cells.cellToPicture(col0 + 60 * k + j, row0 + 20 * k + j, px, py);
      EXPECT_GE(px, 480) << k;
      EXPECT_LT(px, 488) << k;
      EXPECT_GE(py, 380) << k;
      EXPECT_LT(py, 399) << k;
      EXPECT_GT(px, lastX) << k;
      EXPECT_GT(py, lastY) << k;
      lastX = px;
      lastY = py;
    }
    // A character of a run to the cell it was read from: the second "l"
    // of "A Shell" stands in grid column 9.
    cells.cellToPicture(col0 + 3 * k + 6, row0 + k + cells.textRow(), px, py);
    EXPECT_EQ(px, 9 * 8 + 4) << k;
    EXPECT_GE(py, 19);
    EXPECT_LT(py, 38);
    // Off the grid: its nearest edge.
    cells.cellToPicture(1, 1, px, py);
    EXPECT_EQ(px, 0 + 4 / k) << k;
    EXPECT_EQ(py, 0 + 19 / (2 * k)) << k;
    cells.cellToPicture(1000, 1000, px, py);
    EXPECT_LT(px, 640);
    EXPECT_GE(px, 636);
    EXPECT_LT(py, 480);
  }
}

TEST(TerminalTextCells, AtALargerScaleThePointerStaysASymbolBesideTheText) {
  // The arrow of the pointer test over "he": read through it, in the
  // text's colours (the run may stand elsewhere), the arrow drawn as
  // symbols in the cells' other rows.
  Screen s;
  s.text(6, 2, 7, 8, 4, "Shell  Mouse");
  s.arrowOverHe();
  auto owned = cellsFor(240, 76);
  term::TextCells& cells = *owned;
  s.draw(cells);
  const term::CellGrid& g = cells.screen();
  EXPECT_EQ(shownAt(cells, 3 + 1, 15, 5), "Shell");
  EXPECT_EQ(g.at(16, 4).fg, kRgb[8]);
  EXPECT_EQ(g.at(16, 4).bg, kRgb[7]);
  // The arrow's white (mixed with what it covers) in the cells of "h"
  // and "e", beside the text.
  auto whitish = [](uint32_t c) { return (c & 0xE0E0E0) == 0xE0E0E0; };
  bool white = false;
  for (int y = 3; y < 6; ++y) {
    for (int x = 18; x < 24; ++x) white |= whitish(g.at(x, y).fg) || whitish(g.at(x, y).bg);
  }
  EXPECT_TRUE(white);
}

}  // namespace
}  // namespace platform
