#pragma once
// A graphics screen in a terminal without pixels, drawn so that its words
// can be read: every cell of the program's text grid (8 pixels wide, one
// glyph of the video BIOS's graphics font high) that holds exactly a glyph
// of that font in two colours becomes that character in those colours; the
// rest, the pictures, panels and patterns, becomes block symbols fitted to
// the cell. One cell of the grid is one cell of the terminal, so the text
// stands in its place and a screen reader or `tmux capture-pane` reads it.
// A terminal with room for the grid k times over in both directions gets
// k x k cells a grid cell: the symbols k times finer, the text still one
// cell a character, each run of it starting at k times its column.
//
// The fonts are read where the program put them: the table vector 43h points
// to, of the height the BIOS data area holds (0040:0085), and the adapter's
// 8 x 16 font, which some screens use for a few lines between others.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host/terminal/cells.h"
#include "platform/host/terminal/lettering.h"
#include "platform/host/terminal/picture_encoder.h"
#include "platform/pc.h"
#include "platform/vga/vga.h"

typedef struct ChafaCanvas ChafaCanvas;

namespace platform::term {

// The 256 glyphs of a font, found by their bitmaps.
class GlyphTable {
 public:
  static constexpr int kMaxHeight = 32;
  // `glyphs`: 256 glyphs of `height` bytes each, bit 7 the leftmost pixel.
  void load(const uint8_t* glyphs, int height);
  int height() const { return height_; }
  bool empty() const { return height_ == 0; }
  // The character code drawn by these rows (one byte a pixel row), or -1.
  // Where glyphs look the same, the printable one is given.
  int find(const uint8_t* rows) const;
  // The rows of glyph c.
  const uint8_t* glyph(int c) const { return &glyphs_[size_t(c & 0xFF) * height_]; }
  // True when the table was loaded from these very glyphs.
  bool same(const uint8_t* glyphs, int height) const;

 private:
  struct Key {
    std::array<uint64_t, 4> w{};
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = 0x9E3779B97F4A7C15ull;
      for (uint64_t v : k.w) h = (h ^ v) * 0x100000001B3ull;
      return size_t(h ^ h >> 29);
    }
  };
  static Key keyOf(const uint8_t* rows, int height);
  int height_ = 0;
  std::vector<uint8_t> glyphs_;
  std::unordered_map<Key, uint8_t, KeyHash> byBitmap_;
};

class TextCells {
 public:
  static constexpr int kCols = 80, kRows = 25;
  // Symbols show at most two of the picture's pixels a cell across (640
  // pixels in 320 cells), and a canvas has at most this many rows.
  static constexpr int kMaxSymbolCols = 320, kMaxSymbolRows = 240;
  static constexpr int kMaxScale = kMaxSymbolCols / kCols;

  TextCells();
  ~TextCells();
  TextCells(const TextCells&) = delete;
  TextCells& operator=(const TextCells&) = delete;

  // Whether the terminal has room for the grid, one cell a character.
  static bool fits(const TermSize& size) { return size.cols >= kCols && size.rows >= kRows; }
  // Terminal cells a grid cell is wide and high in a terminal of `size`:
  // k where it holds the grid k times over and a row for the note.
  static int scaleFor(const TermSize& size) {
    return std::clamp(std::min(size.cols / kCols, (size.rows - 1) / kRows), 1, kMaxScale);
  }
  // Whether a picture is drawn on the grid: 80 columns of 8 pixels (the
  // 640-pixel modes); others are left to the picture's symbols.
  static bool takes(const Picture& pic) {
    return pic.width == kCols * 8 && pic.height >= 8 && pic.height <= 1024 &&
           pic.pixels.size() >= size_t(pic.width) * size_t(pic.height);
  }
  // Lays the grid out in the middle of the terminal; the next encode draws it all.
  // `fewSymbols`: only the half blocks (the Linux console's fonts); `ascii`:
  // a terminal that does not take UTF-8 (pictures as coloured blanks).
  void configure(const TermSize& size, Colours colours, bool fewSymbols, bool ascii = false);
  void invalidate() { valid_ = false; }
  // Appends what brings the terminal from the last frame to the display
  // `pic` of `pc` (its fonts and the line the display starts at); true
  // when it cleared the screen first.
  bool encode(Pc& pc, const Picture& pic, std::string& out);

  // A mouse report's cell (1-based) to the picture pixel in its middle;
  // a character of a run of text to the grid cell it was read from.
  void cellToPicture(int col, int row, int& px, int& py) const;
  // The last grid drawn, its place on the terminal, and which cells are text.
  // At a scale above 1 a symbol cell of the grid holds the first of its
  // k x k symbols; screen() is what the terminal shows.
  const CellGrid& grid() const { return grid_; }
  const CellGrid& screen() const { return scale_ == 1 ? grid_ : screen_; }
  int scale() const { return scale_; }
  // Whether the terminal's last row is left free for a note: where it has
  // a row more than the grid needs (always at a scale above 1).
  bool noteRow() const { return size_.rows > kRows * scale_; }
  // The terminal row (within a grid row's k) that carries its text.
  int textRow() const { return (scale_ - 1) / 2; }
  int col0() const { return col0_; }
  int row0() const { return row0_; }
  bool isText(int col, int row) const { return text_[size_t(row) * kCols + col] != 0; }

  // One terminal row: the display lines it shows as symbols, and where the
  // glyphs of its text stand (font 0 the current font, 1 the adapter's 8 x 16).
  struct Band {
    int y0 = 0, y1 = 0;
    int textY = 0, font = 0;
    int glyphs = 0;  // cells of the band recognised as text, blanks left out
  };
  const std::vector<Band>& bands() const { return bands_; }

 private:
  void loadFonts(Pc& pc);
  // The bands of the grid of `font` (its height) at the display start `start`.
  std::vector<Band> gridBands(int font, int start, int height) const;
  void layoutBands(const Picture& pic, int start);
  // Recognises the cell at column `col` of band `b`; fills `cell` and
  // returns 1 (a glyph), 2 (a blank of one colour) or 0.
  int recognise(const Picture& pic, const Band& b, int col, Cell& cell, uint32_t raw[2]) const;
  // The glyph of the cell at (x, y) in `fg` on `bg` where something of other
  // colours (the pointer) covers part of it: the one glyph that all the
  // cell's pixels of those two colours agree with, or -1.
  int coveredGlyph(const Picture& pic, int font, int x, int y, uint32_t fg, uint32_t bg) const;
  // Cells beside text that the pointer covers, read through it.
  void readUnderPointer(const Picture& pic);
  // The glyph in the cell at (x, y), -2 for a blank, -1 for none; `mark`
  // tells whether a line across its top or bottom (a caret) was left out.
  int glyphAt(const Picture& pic, int font, int x, int y, uint32_t& fg, uint32_t& bg,
              int* mark = nullptr) const;
  void drawSymbols(const Picture& pic);
  // The grid at k x k terminal cells a cell: symbols from the finer canvas,
  // runs of text one cell a character from their scaled columns.
  void composeScaled();
  // The words painted into pictures, as text where they stand.
  void placeWords(const Picture& pic);
  void clearInk(const Picture& pic, const FoundWord& f);
  uint32_t colourOf(uint32_t rgb) const;

  // A text cell read through the pointer (in text_).
  static constexpr uint8_t kUnderPointer = 3;
  GlyphTable fonts_[2];
  Colours colours_ = Colours::Direct;
  bool fewSymbols_ = false;
  bool ascii_ = false;
  TermSize size_;
  int col0_ = 0, row0_ = 0;
  int scale_ = 1;
  bool valid_ = false;
  std::vector<Band> bands_;
  CellGrid grid_, shown_;
  // At a scale above 1: the canvas's symbols, the terminal's cells, and for
  // each of those the grid column of the character it shows (-1 for none).
  CellGrid symbols_, screen_;
  std::vector<int16_t> sourceCol_;
  std::vector<uint8_t> text_;
  std::vector<uint32_t> raw_;  // a text cell's colours in the frame: fg, bg
  std::vector<uint32_t> symbolImage_;
  // The last frame and the words found in it, searched again only where
  // lines changed.
  Picture last_;
  std::vector<FoundWord> words_;
  ChafaCanvas* canvas_ = nullptr;
  int canvasRows_ = 0, canvasCols_ = 0;
};

}  // namespace platform::term
