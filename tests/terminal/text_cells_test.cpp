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
  // An arrow's tip, white with a black edge, over the top of "h" and "e":
  // the pointer's colours differ from the text's.
  for (int y = 19; y < 19 + 9; ++y) {
    for (int x = 8 * 6 + 3; x < 8 * 6 + 3 + (y - 18); ++x) s.pixel(x, y, x == 8 * 6 + 3 ? 0 : 15);
  }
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

}  // namespace
}  // namespace platform
