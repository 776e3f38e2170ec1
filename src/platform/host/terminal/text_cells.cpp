#include "platform/host/terminal/text_cells.h"

#include <chafa.h>

#include <algorithm>
#include <cstring>

#include "platform/host/terminal/charset.h"
#include "platform/host/terminal/lettering.h"
#include "platform/vga/rom_font.h"

namespace platform::term {
namespace {

// The order in which look-alike glyphs are taken: the printable ones first,
// so that a blank is a space and a letter a letter.
std::array<uint8_t, 256> glyphOrder() {
  std::array<uint8_t, 256> order{};
  size_t n = 0;
  for (int c = 0x20; c < 0x7F; ++c) order[n++] = uint8_t(c);
  for (int c = 0x80; c < 0xFF; ++c) order[n++] = uint8_t(c);
  for (int c = 0x01; c < 0x20; ++c) order[n++] = uint8_t(c);
  order[n++] = 0x7F;
  order[n++] = 0x00;
  order[n++] = 0xFF;
  return order;
}

// Lines of the picture a terminal row's symbols are made from.
constexpr int kSymbolLines = 16;
constexpr int kMaxRowsTried = 64;

// The PC's 16 colours as the standard palette shows them.
constexpr uint32_t kPcColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                     0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                     0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

uint32_t nearestPc(uint32_t rgb) {
  int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  int best = 0;
  long bestD = -1;
  for (int i = 0; i < 16; ++i) {
    int dr = r - int(kPcColours[i] >> 16 & 0xFF), dg = g - int(kPcColours[i] >> 8 & 0xFF),
        db = b - int(kPcColours[i] & 0xFF);
    long d = long(dr) * dr + long(dg) * dg + long(db) * db;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return uint32_t(best);
}

uint32_t nearest256(uint32_t rgb) {
  int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
  auto value = [](int l) { return l == 0 ? 0 : 55 + 40 * l; };
  int lr = level(r), lg = level(g), lb = level(b);
  int dc = (r - value(lr)) * (r - value(lr)) + (g - value(lg)) * (g - value(lg)) +
           (b - value(lb)) * (b - value(lb));
  // A grey may sit closer on the grey ramp (232-255: 8, 18, ... 238).
  int avg = (r + g + b) / 3;
  int gi = std::clamp((avg - 3) / 10, 0, 23);
  int gv = 8 + 10 * gi;
  int dg = (r - gv) * (r - gv) + (g - gv) * (g - gv) + (b - gv) * (b - gv);
  if (dg < dc) return uint32_t(232 + gi);
  return uint32_t(16 + 36 * lr + 6 * lg + lb);
}

// The font's lines, blocks and shades: the patterns and frames of pictures,
// drawn as their symbols where the grid is finer than a cell; a shade (the
// desktop's dither) stays that shade in each of the finer cells.
bool pictureGlyph(char32_t ch) {
  return ch >= 0x2500 && ch <= 0x259F;
}
bool shade(char32_t ch) {
  return ch >= 0x2591 && ch <= 0x2593;
}

bool alphanumeric(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

GlyphTable::Key GlyphTable::keyOf(const uint8_t* rows, int height) {
  Key k;
  for (int i = 0; i < height; ++i) k.w[size_t(i / 8)] |= uint64_t(rows[i]) << (8 * (i % 8));
  return k;
}

void GlyphTable::load(const uint8_t* glyphs, int height) {
  byBitmap_.clear();
  glyphs_.clear();
  height_ = 0;
  if (!glyphs || height <= 0 || height > kMaxHeight) return;
  height_ = height;
  glyphs_.assign(glyphs, glyphs + size_t(256) * height);
  static const std::array<uint8_t, 256> order = glyphOrder();
  for (uint8_t c : order) byBitmap_.emplace(keyOf(&glyphs_[size_t(c) * height], height), c);
}

bool GlyphTable::same(const uint8_t* glyphs, int height) const {
  return height == height_ && glyphs_.size() == size_t(256) * height &&
         std::memcmp(glyphs_.data(), glyphs, glyphs_.size()) == 0;
}

int GlyphTable::find(const uint8_t* rows) const {
  if (height_ == 0) return -1;
  auto it = byBitmap_.find(keyOf(rows, height_));
  return it == byBitmap_.end() ? -1 : it->second;
}

TextCells::TextCells() = default;

TextCells::~TextCells() {
  if (canvas_) chafa_canvas_unref(canvas_);
}

void TextCells::configure(const TermSize& size, Colours colours, bool fewSymbols, bool ascii) {
  if (canvas_ && ascii != ascii_) {
    chafa_canvas_unref(canvas_);
    canvas_ = nullptr;
  }
  ascii_ = ascii;
  size_ = size;
  colours_ = colours;
  fewSymbols_ = fewSymbols;
  scale_ = scaleFor(size);
  col0_ = std::max(0, (size.cols - kCols * scale_) / 2);
  sourceCol_.clear();
  valid_ = false;
}

void TextCells::loadFonts(Pc& pc) {
  // The program's font as the BIOS holds it; its table is read from the
  // PC's memory, so a bad pointer reads what is there, never outside.
  int h = pc.peek8(0x40, 0x85);
  FarPtr table = pc.vector(0x43);
  uint8_t glyphs[256 * GlyphTable::kMaxHeight];
  if (h > 0 && h <= GlyphTable::kMaxHeight) {
    uint32_t at = table.linear();
    for (size_t i = 0; i < size_t(256) * h; ++i) glyphs[i] = pc.read8(uint32_t(at + i) & 0xFFFFF);
    if (!fonts_[0].same(glyphs, h)) fonts_[0].load(glyphs, h);
  } else {
    fonts_[0].load(nullptr, 0);
  }
  // The adapter's 8 x 16 font, for the lines drawn in it between the others.
  if (h != 16) {
    if (fonts_[1].empty()) fonts_[1].load(kRomFont8x16, 16);
  } else {
    fonts_[1].load(nullptr, 0);
  }
}

int TextCells::glyphAt(const Picture& pic, int font, int x, int y, uint32_t& fg, uint32_t& bg,
                       int* mark) const {
  const GlyphTable& t = fonts_[font];
  int h = t.height();
  if (h == 0 || y < 0 || y + h > pic.height || x < 0 || x + 8 > pic.width) return -1;
  // The two colours of the cell's inner rows; its first and last rows may
  // carry a caret (a bar of another colour under a character, or across
  // the top of the cell below it), which is then left out of the glyph.
  uint32_t a = pic.pixels[size_t(y + 1) * pic.width + x], b = a;
  bool two = false;
  uint8_t rows[GlyphTable::kMaxHeight];
  // Returns -1 for a third colour in a strict row, else how many pixels of
  // a third colour the row has (left out as paper).
  auto take = [&](int r, bool strict) {
    const uint32_t* p = &pic.pixels[size_t(y + r) * pic.width + x];
    uint8_t bits = 0;
    int others = 0;
    for (int i = 0; i < 8; ++i) {
      if (p[i] == a) {
        bits |= uint8_t(0x80 >> i);
      } else if (!two) {
        two = true;
        b = p[i];
      } else if (p[i] != b) {
        if (strict) return -1;
        ++others;
      }
    }
    rows[r] = bits;
    return others;
  };
  for (int r = 1; r + 1 < h; ++r) {
    if (take(r, true) < 0) return -1;
  }
  if (!two) {
    // One colour inside: a blank, also with the pixel a caret of the next
    // cell reaches into it.
    for (int r : {0, h - 1}) {
      const uint32_t* p = &pic.pixels[size_t(y + r) * pic.width + x];
      int others = 0;
      for (int i = 0; i < 8; ++i) others += p[i] != a;
      if (others >= 4) return -1;
    }
    fg = bg = a;
    if (mark) *mark = 0;
    return -2;
  }
  int edges = 0, marks = 0;
  for (int r : {0, h - 1}) {
    int others = take(r, false);
    if (others > 0) {
      edges |= r == 0 ? 1 : 2;
      // A caret is the cell's width; the pixel it reaches into the cell
      // before is no mark there.
      if (others >= 4) marks |= r == 0 ? 1 : 2;
    }
  }
  if (mark) *mark = marks;
  if (!two) {
    fg = bg = a;
    return -2;
  }
  auto look = [&]() {
    int c = t.find(rows);
    if (c < 0 && edges) {
      // The caret's rows taken as paper did not give a glyph: as ink.
      for (int r : {0, h - 1}) {
        if (edges & (r == 0 ? 1 : 2)) rows[r] = 0xFF;
      }
      c = t.find(rows);
      for (int r : {0, h - 1}) {
        if (edges & (r == 0 ? 1 : 2)) rows[r] = 0;
      }
    }
    return c;
  };
  int c = look();
  if (c >= 0) {
    fg = a;
    bg = b;
    return c;
  }
  for (int r = 0; r < h; ++r) rows[r] = uint8_t(~rows[r]);
  for (int r : {0, h - 1}) {
    if (edges & (r == 0 ? 1 : 2)) rows[r] = 0;
  }
  c = look();
  if (c >= 0) {
    fg = b;
    bg = a;
  }
  return c;
}

std::vector<TextCells::Band> TextCells::gridBands(int font, int start, int height) const {
  int h = fonts_[font].empty() ? 19 : fonts_[font].height();
  int p = (h - start % h) % h;
  std::vector<Band> out;
  // A strip above the first whole row: a row of its own when it is half a
  // row or more, else the first row's symbols take it in.
  if (p * 2 >= h) out.push_back({0, p, p - h, font, 0});
  for (int y = p; y + h <= height && int(out.size()) < kMaxRowsTried; y += h) {
    out.push_back({y, y + h, y, font, 0});
  }
  if (out.empty()) return {{0, height, 0, font, 0}};
  if (out.front().textY == p && p > 0) out.front().y0 = 0;
  int end = out.back().y1;
  if ((height - end) * 2 >= h) {
    out.push_back({end, height, end, font, 0});
  } else {
    out.back().y1 = height;
  }
  return out;
}

int TextCells::recognise(const Picture& pic, const Band& b, int col, Cell& cell,
                         uint32_t raw[2]) const {
  uint32_t fg = 0, bg = 0;
  int mark = 0;
  int c = glyphAt(pic, b.font, col * 8, b.textY, fg, bg, &mark);
  if (c == -1) return 0;
  raw[0] = fg;
  raw[1] = bg;
  // A caret along the cell's bottom: the character underlined.
  cell.underline = (mark & 2) != 0;
  if (c == -2) {
    // One colour: a blank, unless the lines the row also shows differ.
    for (int y = b.y0; y < b.y1; ++y) {
      if (y >= b.textY && y < b.textY + fonts_[b.font].height()) continue;
      const uint32_t* p = &pic.pixels[size_t(y) * pic.width + col * 8];
      for (int i = 0; i < 8; ++i) {
        if (p[i] != bg) return 0;
      }
    }
    cell.ch = U' ';
    cell.fg = cell.bg = colourOf(bg);
    return 2;
  }
  cell.ch = unicodeFromCp437(uint8_t(c));
  cell.fg = colourOf(fg);
  cell.bg = colourOf(bg);
  return 1;
}

void TextCells::layoutBands(const Picture& pic, int start) {
  auto count = [&](Band& b) {
    b.glyphs = 0;
    for (int col = 0; col < kCols; ++col) {
      uint32_t fg, bg;
      int c = glyphAt(pic, b.font, col * 8, b.textY, fg, bg);
      if (c >= 0 && alphanumeric(uint8_t(c))) ++b.glyphs;
    }
  };
  std::vector<Band> bands = gridBands(0, start, pic.height);
  for (Band& b : bands) count(b);
  if (!fonts_[1].empty()) {
    // Lines in the adapter's font replace the rows of the current font
    // they cross, where they hold more text than those rows.
    std::vector<Band> other = gridBands(1, start, pic.height);
    for (Band& b : other) count(b);
    size_t i = 0;
    while (i < other.size()) {
      if (other[i].glyphs < 2) {
        ++i;
        continue;
      }
      size_t j = i;
      int theirs = 0;
      while (j < other.size() && other[j].glyphs >= 2) theirs += other[j++].glyphs;
      int ra = other[i].textY, rb = other[j - 1].textY + fonts_[1].height();
      int ours = 0;
      for (const Band& b : bands) {
        if (b.textY < rb && b.textY + fonts_[0].height() > ra) ours += b.glyphs;
      }
      if (theirs > ours) {
        std::vector<Band> run(other.begin() + long(i), other.begin() + long(j));
        std::vector<Band> kept;
        int above = 0, below = pic.height;
        for (const Band& b : bands) {
          if (b.textY < rb && b.textY + fonts_[0].height() > ra) continue;
          kept.push_back(b);
          Band& k = kept.back();
          if (k.textY < ra) {
            k.y1 = std::min(k.y1, ra);
            above = std::max(above, k.y1);
          } else {
            k.y0 = std::max(k.y0, rb);
            below = std::min(below, k.y0);
          }
        }
        // What the removed rows showed beyond the run goes to its ends.
        run.front().y0 = above;
        run.back().y1 = below;
        for (size_t k = 1; k < run.size(); ++k) run[k].y0 = run[k - 1].y1 = run[k].textY;
        for (Band& b : run) kept.push_back(b);
        std::sort(kept.begin(), kept.end(),
                  [](const Band& x, const Band& y) { return x.y0 < y.y0; });
        bands = kept;
      }
      i = j;
    }
  }
  // Too many rows for the terminal: rows without text are joined first,
  // the thinnest pairs before the others.
  int room = noteRow() ? std::max(kRows, (size_.rows - 1) / scale_) : size_.rows / scale_;
  room = std::min(room, kMaxSymbolRows / scale_);
  while (int(bands.size()) > room && bands.size() > 1) {
    size_t best = 0;
    long bestCost = -1;
    for (size_t k = 0; k + 1 < bands.size(); ++k) {
      long cost =
          long(bands[k].glyphs + bands[k + 1].glyphs) * 100000 + (bands[k + 1].y1 - bands[k].y0);
      if (bestCost < 0 || cost < bestCost) {
        bestCost = cost;
        best = k;
      }
    }
    Band& a = bands[best];
    const Band& b = bands[best + 1];
    Band joined = a.glyphs >= b.glyphs ? a : b;
    joined.y0 = a.y0;
    joined.y1 = b.y1;
    a = joined;
    bands.erase(bands.begin() + long(best) + 1);
  }
  bands_ = bands;
}

uint32_t TextCells::colourOf(uint32_t rgb) const {
  switch (colours_) {
    case Colours::Direct:
      return rgb & 0xFFFFFF;
    case Colours::Palette256:
      return nearest256(rgb);
    case Colours::Ansi16:
      return nearestPc(rgb);
  }
  return rgb;
}

void TextCells::drawSymbols(const Picture& pic) {
  int rows = int(bands_.size());
  int k = scale_, cols = kCols * k;
  if (!canvas_ || canvasRows_ != rows * k || canvasCols_ != cols) {
    if (canvas_) chafa_canvas_unref(canvas_);
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, cols, rows * k);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
    // The colours are chosen here, the same way for symbols and text.
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    setSymbolMap(config, ascii_, fewSymbols_);
    canvas_ = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    canvasRows_ = rows * k;
    canvasCols_ = cols;
  }
  if (!canvas_) return;
  // Each row's lines sampled to the same height, so each row is k cells.
  // A finer grid gets the canvas's own 8 x 8 pixels a cell, each a pixel
  // of the picture, so that the canvas does not scale and blur the edges
  // of pictures across the finer cells.
  int w = kCols * 8 * k;
  int lines = k > 1 ? 8 * k : kSymbolLines;
  symbolImage_.assign(size_t(w) * rows * lines, 0xFF000000u);
  for (int r = 0; r < rows; ++r) {
    const Band& b = bands_[size_t(r)];
    for (int j = 0; j < lines; ++j) {
      int y = b.y0 + ((2 * j + 1) * (b.y1 - b.y0)) / (2 * lines);
      y = std::clamp(y, 0, pic.height - 1);
      const uint32_t* src = &pic.pixels[size_t(y) * pic.width];
      uint32_t* dst = &symbolImage_[(size_t(r) * lines + j) * w];
      if (k == 1) {
        for (int x = 0; x < std::min(w, pic.width); ++x) dst[x] = src[x] | 0xFF000000u;
        continue;
      }
      // 8 k pixels from 8: each taken k times in turn, as nearest.
      for (int x = 0; x < std::min(w, pic.width * k); ++x) dst[x] = src[x / k] | 0xFF000000u;
    }
  }
  chafa_canvas_draw_all_pixels(canvas_, CHAFA_PIXEL_BGRA8_UNASSOCIATED,
                               reinterpret_cast<const guint8*>(symbolImage_.data()), w,
                               rows * lines, w * 4);
  // A finer cell's symbol in its own pixels' colours: in a cell of two
  // colours always (a cell across an edge shows the colours on either
  // side, not a blend), in one of more where what the canvas mixed is
  // mostly one of them (three parts in four or more). A cell of two
  // colours in a pattern finer than itself (the desktop's dither) is a
  // blank of their mix, in quarters, so that the pattern's cells look
  // alike and cost a byte each. (The image has the canvas's 8 x 8 pixels
  // a finer cell, k of them a pixel of the picture across.)
  auto distance = [](uint32_t a, uint32_t b) {
    long dr = long(a >> 16 & 0xFF) - long(b >> 16 & 0xFF),
         dg = long(a >> 8 & 0xFF) - long(b >> 8 & 0xFF), db = long(a & 0xFF) - long(b & 0xFF);
    return dr * dr + dg * dg + db * db;
  };
  std::vector<std::pair<uint32_t, int>> own;  // colour, pixels
  auto ownOf = [&](int c, int r) {
    own.clear();
    for (int j = 0; j < 8; ++j) {
      const uint32_t* p = &symbolImage_[size_t(r * 8 + j) * w + size_t(c) * 8];
      for (int i = 0; i < 8; ++i) {
        uint32_t o = p[i] & 0xFFFFFF;
        auto it = std::find_if(own.begin(), own.end(), [&](const auto& e) { return e.first == o; });
        if (it == own.end()) {
          own.emplace_back(o, 1);
        } else {
          ++it->second;
        }
      }
    }
  };
  auto snap = [&](uint32_t rgb, bool& done) {
    uint32_t best = own[0].first;
    for (const auto& [o, n] : own) {
      if (distance(rgb, o) < distance(rgb, best)) best = o;
    }
    long span = 0;
    for (const auto& [o, n] : own) span = std::max(span, distance(best, o));
    done = distance(rgb, best) * 16 <= span;
    return best;
  };
  // A pattern finer than the cell: its colour changes between most
  // neighbouring pixels of the picture, across and down.
  auto fine = [&](int c, int r) {
    int across = 0, down = 0, pairs = 0;
    for (int j = 0; j < 8; ++j) {
      const uint32_t* p = &symbolImage_[size_t(r * 8 + j) * w + size_t(c) * 8];
      for (int i = 0; i + k < 8; ++i) across += p[i] != p[i + k];
      if (j + 1 < 8) {
        for (int i = 0; i < 8; ++i) down += p[i] != p[i + w];
      }
    }
    pairs = 8 * std::max(1, 8 - k);
    return across * 2 >= pairs && down * 2 >= 56;
  };
  auto pattern = [&]() {
    uint32_t a = own[0].first, b = own[1].first;
    int na = own[0].second, nb = own[1].second;
    int q = (4 * na + (na + nb) / 2) / (na + nb);
    uint32_t mix = 0;
    for (int shift : {16, 8, 0}) {
      mix |= uint32_t(((a >> shift & 0xFF) * q + (b >> shift & 0xFF) * (4 - q)) / 4) << shift;
    }
    return mix;
  };
  auto symbolAt = [&](int c, int r, Cell& cell) {
    gunichar u = chafa_canvas_get_char_at(canvas_, c, r);
    cell.ch = u ? char32_t(u) : U' ';
    gint fg = 0, bg = 0;
    chafa_canvas_get_colors_at(canvas_, c, r, &fg, &bg);
    uint32_t f = uint32_t(std::max(fg, 0)), b = uint32_t(std::max(bg, 0));
    if (k > 1) {
      ownOf(c, r);
      if (cell.ch == U' ') f = b;
      if (cell.ch == U'\u2588') b = f;
      bool mostlyF = false, mostlyB = false;
      uint32_t sf = snap(f, mostlyF), sb = snap(b, mostlyB);
      bool two = own.size() == 2;
      if (two && fine(c, r)) {
        cell.ch = U' ';
        f = b = pattern();
      } else {
        // Of two colours a symbol shows each, else what is mostly one.
        if (two || mostlyF) f = sf;
        if (two || mostlyB) b = sb;
      }
    }
    cell.fg = colourOf(f);
    cell.bg = colourOf(b);
  };
  if (k > 1) {
    symbols_.cols = cols;
    symbols_.rows = rows * k;
    symbols_.cells.assign(size_t(cols) * rows * k, Cell{});
    for (int r = 0; r < rows * k; ++r) {
      for (int c = 0; c < cols; ++c) {
        size_t at = size_t(r / k) * kCols + c / k;
        const Cell& cell = grid_.cells[at];
        if (text_[at] && shade(cell.ch)) {
          symbols_.at(c, r) = cell;
        } else if (!text_[at] || text_[at] == kUnderPointer || pictureGlyph(cell.ch)) {
          symbolAt(c, r, symbols_.at(c, r));
        }
      }
    }
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (text_[size_t(r) * kCols + c]) continue;
      if (k > 1) {
        grid_.at(c, r) = symbols_.at(c * k, r * k);
      } else {
        symbolAt(c, r, grid_.at(c, r));
      }
    }
  }
}

void TextCells::composeScaled() {
  int k = scale_, rows = grid_.rows, cols = kCols * k;
  screen_ = symbols_;
  sourceCol_.assign(size_t(cols) * rows * k, -1);
  for (int r = 0; r < rows; ++r) {
    auto at = [&](int c) { return size_t(r) * kCols + c; };
    auto isText = [&](int c) { return text_[at(c)] && !pictureGlyph(grid_.at(c, r).ch); };
    // Text cells are blanks of their background, k x k; those the pointer
    // covers keep its finer symbols, so that it shows where it stands.
    for (int c = 0; c < kCols; ++c) {
      if (!isText(c) || text_[at(c)] == kUnderPointer) continue;
      Cell blank = grid_.at(c, r);
      blank.ch = U' ';
      blank.underline = false;
      for (int y = r * k; y < (r + 1) * k; ++y) {
        for (int x = c * k; x < (c + 1) * k; ++x) screen_.at(x, y) = blank;
      }
    }
    // A run: text cells on one paper, from a character (or a caret) to the
    // last, single blanks between words kept, so that a name stays whole
    // and its letters never spread. It fits in its cells' k-fold width, so
    // runs never overlap, and each starts at its scaled column, so that
    // columns of text line up as on the grid.
    auto marked = [&](int c) {
      const Cell& cell = grid_.at(c, r);
      return cell.ch != U' ' || cell.underline;
    };
    auto joins = [&](int c, int d) {
      return d < kCols && isText(d) && raw_[at(d) * 2 + 1] == raw_[at(c) * 2 + 1];
    };
    int y = r * k + textRow();
    int c = 0;
    while (c < kCols) {
      if (!isText(c) || !marked(c)) {
        ++c;
        continue;
      }
      int end = c + 1;
      for (;;) {
        if (joins(c, end) && marked(end)) {
          ++end;
        } else if (joins(c, end) && joins(c, end + 1) && marked(end + 1)) {
          end += 2;
        } else {
          break;
        }
      }
      for (int i = 0; i < end - c; ++i) {
        Cell& cell = screen_.at(c * k + i, y);
        cell = grid_.at(c + i, r);
        // Read through the pointer: in the text's own colours, as the
        // pointer is drawn beside it and the run may stand elsewhere.
        if (text_[at(c + i)] == kUnderPointer) {
          cell.fg = colourOf(raw_[at(c + i) * 2]);
          cell.bg = colourOf(raw_[at(c + i) * 2 + 1]);
        }
        sourceCol_[size_t(y) * cols + c * k + i] = int16_t(c + i);
      }
      c = end;
    }
  }
}

bool TextCells::encode(Pc& pc, const Picture& pic, std::string& out) {
  if (!takes(pic)) return false;
  loadFonts(pc);
  layoutBands(pic, pc.vga().displayStartLine());
  int rows = int(bands_.size());
  grid_.cols = kCols;
  grid_.rows = rows;
  grid_.cells.assign(size_t(kCols) * rows, Cell{});
  text_.assign(size_t(kCols) * rows, 0);
  raw_.assign(size_t(kCols) * rows * 2, 0);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      size_t at = size_t(r) * kCols + c;
      text_[at] =
          uint8_t(recognise(pic, bands_[at / kCols], c, grid_.at(c, r), &raw_[at * 2]) != 0);
    }
  }
  readUnderPointer(pic);
  drawSymbols(pic);
  placeWords(pic);
  if (scale_ > 1) composeScaled();
  int usable = noteRow() ? size_.rows - 1 : size_.rows;
  int row0 = std::max(0, (usable - rows * scale_) / 2);
  if (ascii_) {
    for (Cell& c : grid_.cells) c.ch = asciiOf(c.ch);
    if (scale_ > 1) {
      for (Cell& c : screen_.cells) c.ch = asciiOf(c.ch);
    }
  }
  bool cleared = !valid_ || row0 != row0_;
  if (cleared) {
    out += "\033[0m\033[2J";
    shown_ = CellGrid{};
  }
  row0_ = row0;
  writeCells(screen(), shown_, row0_, col0_, colours_, out);
  valid_ = true;
  return cleared;
}

int TextCells::coveredGlyph(const Picture& pic, int font, int x, int y, uint32_t fg,
                            uint32_t bg) const {
  const GlyphTable& t = fonts_[font];
  int h = t.height();
  if (h == 0 || y < 0 || y + h > pic.height || x < 0 || x + 8 > pic.width || fg == bg) return -1;
  // The cell as fg (1), bg (0) or neither (the pointer's pixels).
  uint8_t isFg[GlyphTable::kMaxHeight], isBg[GlyphTable::kMaxHeight];
  int known = 0;
  for (int r = 0; r < h; ++r) {
    const uint32_t* p = &pic.pixels[size_t(y + r) * pic.width + x];
    isFg[r] = isBg[r] = 0;
    for (int i = 0; i < 8; ++i) {
      if (p[i] == fg) isFg[r] |= uint8_t(0x80 >> i);
      if (p[i] == bg) isBg[r] |= uint8_t(0x80 >> i);
    }
    known += __builtin_popcount(isFg[r] | isBg[r]);
  }
  // Half the cell or more must show, so that few glyphs can agree.
  if (known * 2 < 8 * h || known == 8 * h) return -1;
  int best = -1, bestInk = 0;
  bool tie = false;
  for (int c = 0x21; c < 0xB0; ++c) {
    // Letters, digits and signs; lines and blocks are no words to read.
    if (c == 0x7F) continue;
    const uint8_t* g = t.glyph(c);
    int ink = 0, seen = 0, paper = 0;
    bool agrees = true;
    for (int r = 0; r < h && agrees; ++r) {
      // Ink where the cell shows paper, or paper where it shows ink: no.
      if ((g[r] & isBg[r]) || (~g[r] & isFg[r] & 0xFF)) agrees = false;
      ink += __builtin_popcount(g[r]);
      seen += __builtin_popcount(g[r] & isFg[r]);
      paper += __builtin_popcount(~g[r] & isBg[r] & 0xFF);
    }
    // Half its ink and a good part of its paper in sight.
    if (!agrees || ink == 0 || seen * 2 < ink || paper * 4 < (8 * h - ink)) continue;
    if (best >= 0 && std::memcmp(t.glyph(best), g, size_t(h)) != 0) {
      if (seen == bestInk) tie = true;
      if (seen <= bestInk) continue;
      tie = false;
    } else if (best >= 0) {
      continue;  // a look-alike of the one found
    }
    best = c;
    bestInk = seen;
  }
  return tie ? -1 : best;
}

void TextCells::readUnderPointer(const Picture& pic) {
  // A few cells from text on either side, left to right and back, each
  // read in the colours of the text beside it; shown in inverse, where
  // the pointer stands.
  constexpr int kReach = 4;
  int rows = int(bands_.size());
  for (int r = 0; r < rows; ++r) {
    const Band& b = bands_[size_t(r)];
    for (int pass = 0; pass < 2; ++pass) {
      int reach = 0;
      uint32_t fg = 0, bg = 0;
      for (int k = 0; k < kCols; ++k) {
        int c = pass == 0 ? k : kCols - 1 - k;
        size_t at = size_t(r) * kCols + c;
        if (text_[at]) {
          if (raw_[at * 2] != raw_[at * 2 + 1]) {
            fg = raw_[at * 2];
            bg = raw_[at * 2 + 1];
            reach = kReach;
          }
          continue;
        }
        if (reach <= 0) continue;
        --reach;
        int g = coveredGlyph(pic, b.font, c * 8, b.textY, fg, bg);
        if (g < 0) continue;
        Cell& cell = grid_.at(c, r);
        cell.ch = unicodeFromCp437(uint8_t(g));
        cell.fg = colourOf(bg);
        cell.bg = colourOf(fg);
        text_[at] = kUnderPointer;
        raw_[at * 2] = fg;
        raw_[at * 2 + 1] = bg;
      }
    }
  }
}

void TextCells::placeWords(const Picture& pic) {
  bool same = last_.width == pic.width && last_.height == pic.height &&
              last_.pixels.size() == pic.pixels.size();
  if (!same) {
    words_ = findLettering(pic);
  } else {
    std::vector<uint8_t> changed(size_t(pic.height), 0);
    for (int y = 0; y < pic.height; ++y) {
      size_t at = size_t(y) * pic.width;
      changed[size_t(y)] = std::memcmp(&pic.pixels[at], &last_.pixels[at],
                                       size_t(pic.width) * sizeof(uint32_t)) != 0;
    }
    // Words on unchanged lines stay; the changed lines are searched.
    std::vector<FoundWord> kept;
    for (const FoundWord& f : words_) {
      bool touched = false;
      for (int y = f.y; y < f.y + f.word->h && !touched; ++y) touched = changed[size_t(y)] != 0;
      if (!touched) kept.push_back(f);
    }
    for (const FoundWord& f : findLettering(pic, &changed)) kept.push_back(f);
    std::stable_sort(kept.begin(), kept.end(),
                     [](const FoundWord& a, const FoundWord& b) { return a.y < b.y; });
    words_ = kept;
  }
  last_ = pic;
  for (const FoundWord& f : words_) {
    const Lettering& l = *f.word;
    int n = int(std::strlen(l.text));
    if (n > kCols) continue;
    int cy = f.y + l.h / 2, r = 0;
    while (r + 1 < int(bands_.size()) && bands_[size_t(r)].y1 <= cy) ++r;
    // Centred on the ink: a word narrower than its letters' cells spills
    // evenly to both sides.
    int c0 = std::clamp(int((2 * f.x + l.w - 8 * n) / 16.0 + 0.5), 0, kCols - n);
    // Two words in one row (a line and the smaller one under it): the
    // second goes to the row below, else the one above.
    auto free = [&](int row) {
      if (row < 0 || row >= int(bands_.size())) return false;
      for (int i = 0; i < n; ++i) {
        if (text_[size_t(row) * kCols + c0 + i] && grid_.at(c0 + i, row).ch != U' ') return false;
      }
      return true;
    };
    if (!free(r)) {
      if (free(r + 1)) {
        ++r;
      } else if (free(r - 1)) {
        --r;
      } else {
        continue;
      }
    }
    for (int i = 0; i < n; ++i) {
      Cell& cell = grid_.at(c0 + i, r);
      cell.ch = char32_t(uint8_t(l.text[i]));
      cell.fg = colourOf(f.ink[l.colours[i] == '2' ? 1 : 0]);
      cell.bg = colourOf(f.paper);
      size_t at = size_t(r) * kCols + c0 + i;
      text_[at] = 1;
      raw_[at * 2] = f.ink[0];
      raw_[at * 2 + 1] = f.paper;
    }
    // Finer symbols would show the painted letters the text leaves beside
    // it as pieces: the cells under the word's ink that hold nothing but
    // its ink and paper become paper.
    if (scale_ > 1) clearInk(pic, f);
  }
}

void TextCells::clearInk(const Picture& pic, const FoundWord& f) {
  const Lettering& l = *f.word;
  int x0 = f.x / 8, x1 = std::min(kCols - 1, (f.x + l.w - 1) / 8);
  for (size_t r = 0; r < bands_.size(); ++r) {
    const Band& b = bands_[r];
    if (b.y1 <= f.y || b.y0 >= f.y + l.h) continue;
    for (int c = x0; c <= x1; ++c) {
      size_t at = r * kCols + c;
      if (text_[at]) continue;
      bool plain = true;
      for (int y = b.y0; y < b.y1 && plain; ++y) {
        const uint32_t* p = &pic.pixels[size_t(y) * pic.width + c * 8];
        for (int i = 0; i < 8 && plain; ++i) {
          plain = p[i] == f.paper || p[i] == f.ink[0] || p[i] == f.ink[1];
        }
      }
      if (!plain) continue;
      grid_.cells[at] = Cell{U' ', colourOf(f.paper), colourOf(f.paper)};
      text_[at] = 1;
      raw_[at * 2] = raw_[at * 2 + 1] = f.paper;
    }
  }
}

void TextCells::cellToPicture(int col, int row, int& px, int& py) const {
  int k = scale_;
  // The terminal cell within the grid's k-fold extent, and the middle of
  // the part of the picture it shows.
  int x = std::clamp(col - 1 - col0_, 0, kCols * k - 1);
  px = ((2 * x + 1) * 8 / k) / 2;
  if (bands_.empty()) {
    py = 0;
    return;
  }
  int y = std::clamp(row - 1 - row0_, 0, int(bands_.size()) * k - 1);
  const Band& b = bands_[size_t(y / k)];
  int part = y % k;
  py = std::max(0, std::min(b.y0 + (2 * part + 1) * (b.y1 - b.y0) / (2 * k), last_.height - 1));
  if (k > 1 && size_t(y) * kCols * k + x < sourceCol_.size()) {
    int16_t source = sourceCol_[size_t(y) * kCols * k + x];
    if (source >= 0) px = source * 8 + 4;
  }
}

}  // namespace platform::term
