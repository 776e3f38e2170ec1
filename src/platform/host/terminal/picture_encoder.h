#pragma once
// A graphics mode's picture on the terminal, through libchafa: real pixels
// (sixel, the kitty graphics protocol, iTerm2's inline images) scaled by a
// whole factor, or Unicode block symbols where the terminal has no pixels.
// The picture is cut into tiles of whole character cells; only the tiles
// that changed since the last frame are encoded and sent.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/terminal/cells.h"
#include "platform/host/terminal/png_writer.h"
#include "platform/host/terminal/sixel_writer.h"
#include "platform/vga/vga.h"

typedef struct ChafaCanvas ChafaCanvas;
typedef struct ChafaCanvasConfig ChafaCanvasConfig;
typedef struct ChafaTermInfo ChafaTermInfo;

namespace platform::term {

// KittyPlaceholders: kitty images through tmux, shown in placeholder cells
// (image_cells.h).
enum class Graphics : uint8_t { Symbols, Sixel, Kitty, Iterm2, KittyPlaceholders };

// The terminal's size: cells, and the pixels of one cell (0 when unknown).
struct TermSize {
  int cols = 80, rows = 24;
  int cellW = 0, cellH = 0;
};

// The largest terminal a real display holds: an 8K screen (7680 x 4320
// pixels) in a font of 7 x 8 pixels, or in one of 64 x 128. A terminal that
// reports more (a fault, or a lie) is taken at these sizes.
struct DisplayLimits {
  int cols, rows;         // cells
  int widthPx, heightPx;  // the text area in pixels
  int cellW, cellH;       // one cell in pixels
};
inline constexpr DisplayLimits kLargestDisplay{1100, 540, 7680, 4320, 64, 128};
// `s` within kLargestDisplay: at least one cell, at most the limits, and no
// cell larger than the text area allows (an unknown cell size stays 0).
TermSize withinDisplay(TermSize s);

class PictureEncoder {
 public:
  PictureEncoder();
  ~PictureEncoder();
  PictureEncoder(const PictureEncoder&) = delete;
  PictureEncoder& operator=(const PictureEncoder&) = delete;

  // Lays the picture out for this terminal; the next encode draws it all.
  // `rows` of the terminal are used except the last, which holds notes.
  // `fewSymbols`: the terminal's font has only the half blocks (the Linux
  // console's fonts), not the quarters and eighths; `ascii`: the terminal
  // takes no UTF-8, and symbols are coloured blanks.
  void configure(Graphics g, const TermSize& size, Colours colours, bool fewSymbols = false,
                 bool ascii = false);
  // Appends what brings the terminal from the last frame to `pic`.
  void encode(const Picture& pic, std::string& out);
  // The next encode draws everything again (the screen was cleared).
  void invalidate() { valid_ = false; }
  // Appends what frees the images the terminal keeps for this layout
  // (placeholders through tmux: images outlive the pane's cells).
  void appendForget(std::string& out) const;

  Graphics graphics() const { return graphics_; }
  int factor() const { return factor_; }  // whole scale factor, 0 when shrunk
  // The picture's place on the terminal in cells (0-based).
  int col0() const { return col0_; }
  int row0() const { return row0_; }
  int cols() const { return pcols_; }
  int rows() const { return prows_; }
  // The bytes the encoder holds for its pictures (its buffers and chafa's
  // canvases), for the tests: bounded by what is shown, not by the terminal.
  size_t bufferBytes() const;
  // A mouse report to the picture pixel under it: by the cell (1-based, as
  // reported; the cell's centre) or by the pixel (1016 reports, 1-based).
  void cellToPicture(int col, int row, int& px, int& py) const;
  void pixelToPicture(int x, int y, int& px, int& py) const;

 private:
  void layoutPixels(const TermSize& size);
  void layoutSymbols(const TermSize& size);
  void encodeSymbols(const Picture& pic, std::string& out);
  void encodePixels(const Picture& pic, std::string& out);
  // Scales the source rectangle of a tile into `row`, the buffer of its
  // row of tiles.
  void scaleTile(const Picture& pic, int tc, int tr, uint8_t* row);
  // Finds the changed tiles of tile row `tr`, scales them into `row` and
  // appends their images.
  void encodeRow(const Picture& pic, int tr, bool sameSize, int worker, std::vector<uint8_t>& row,
                 std::string& out);
  void emitSpan(int tr, int c0, int c1, int worker, const uint8_t* row, std::string& out);
  ChafaCanvas* canvasFor(int cellCols, int cellRows);
  // Placeholders: block (tr, tc)'s image number, and the cells of them all.
  uint32_t blockId(int tr, int tc) const;
  void writeImageCells(std::string& out) const;

  Graphics graphics_ = Graphics::Symbols;
  Colours colours_ = Colours::Direct;
  bool fewSymbols_ = false;
  bool ascii_ = false;
  TermSize size_;
  bool valid_ = false;
  int factor_ = 1;
  int col0_ = 0, row0_ = 0, pcols_ = 0, prows_ = 0;
  int srcW_ = 640, srcH_ = 480;
  // Pixel modes: the scaled picture, tiles of tileCols x tileRows cells,
  // scaled one row of tiles at a time into the buffer of a worker (RGBA).
  int bufW_ = 0, bufH_ = 0;
  int imgW_ = 0, imgH_ = 0;  // the scaled picture inside the whole cells
  int tileCols_ = 8, tileRows_ = 3, tilesX_ = 0, tilesY_ = 0;
  std::vector<uint8_t> dirty_;
  Picture last_;
  std::map<std::pair<int, int>, ChafaCanvas*> canvases_;
  ChafaTermInfo* termInfo_ = nullptr;
  std::mutex chafaMutex_;
  static constexpr int kWorkers = 4;
  SixelWriter sixel_[kWorkers];
  PngWriter png_[kWorkers];
  std::vector<uint8_t> rowBuffers_[kWorkers];
  // The high byte of the placeholders' image numbers; blocks beyond 240
  // take the next ones (the largest display has 3,600 blocks: 15).
  static constexpr int kIdHighs = 200;
  int idHigh_ = 1;
  // Symbols: the last grid written.
  CellGrid shownCells_;
};

// The symbols the terminal's font can draw, into a canvas's `config`:
// blanks alone where it takes no UTF-8, the half blocks alone on the Linux
// console's fonts, else all the block elements.
void setSymbolMap(ChafaCanvasConfig* config, bool ascii, bool fewSymbols);

// A PNG image as the kitty graphics protocol's image `id`, placed at the
// cursor; and as iTerm2's inline image of w x h pixels.
void appendKitty(const std::string& png, int id, std::string& out);
void appendIterm2(const std::string& png, int w, int h, std::string& out);

}  // namespace platform::term
