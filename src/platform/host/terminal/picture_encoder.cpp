#include "platform/host/terminal/picture_encoder.h"

#include <chafa.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

#include "platform/host/terminal/image_cells.h"
#include "platform/host/terminal/png_writer.h"
#include "platform/host/terminal/tty.h"

namespace platform::term {
namespace {

// Tiles are at least this many pixels wide and high, so that a pointer move
// sends a small tile and a full frame not too many.
constexpr int kTileMinW = 64, kTileMinH = 24;
// The kitty and iTerm2 images are PNG files, each with its own header and
// placement: blocks larger than sixel's tiles, which cost little more to
// change since flat colour deflates to next to nothing.
constexpr int kBlockMinW = 192, kBlockMinH = 48;
constexpr int kMaxImageW = 1000;

// GLib's fatal errors (libchafa's failed allocations among them) end the
// program as any fatal error does: the terminal back first, then the line.
void onGlibLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data) {
  if (level & (G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL)) {
    std::string cause = std::string(domain ? domain : "GLib") + ": " + (message ? message : "");
    fatal(cause.c_str());
  }
  g_log_default_handler(domain, level, message, data);
}

void moveTo(int row, int col, std::string& out) {
  out += "\033[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

}  // namespace

TermSize withinDisplay(TermSize s) {
  const DisplayLimits& l = kLargestDisplay;
  s.cols = std::clamp(s.cols, 1, l.cols);
  s.rows = std::clamp(s.rows, 1, l.rows);
  if (s.cellW > 0) s.cellW = std::clamp(s.cellW, 1, std::min(l.cellW, l.widthPx / s.cols));
  if (s.cellH > 0) s.cellH = std::clamp(s.cellH, 1, std::min(l.cellH, l.heightPx / s.rows));
  if (s.cellW <= 0 || s.cellH <= 0) s.cellW = s.cellH = 0;
  return s;
}

PictureEncoder::PictureEncoder() {
  static std::once_flag glibLog;
  std::call_once(glibLog, [] { g_log_set_default_handler(onGlibLog, nullptr); });
  // The fallback description knows every graphics protocol's sequences;
  // which one is used is our choice, made from the terminal's answers.
  termInfo_ = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  // The images of every pane of a tmux window share the numbers of the
  // terminal outside: each menu takes its own high byte, by chance.
  idHigh_ = 1 + int(std::random_device{}() % kIdHighs);
}

PictureEncoder::~PictureEncoder() {
  for (auto& [key, canvas] : canvases_) chafa_canvas_unref(canvas);
  if (termInfo_) chafa_term_info_unref(termInfo_);
}

void PictureEncoder::configure(Graphics g, const TermSize& size, Colours colours, bool fewSymbols,
                               bool ascii) {
  fewSymbols_ = fewSymbols;
  ascii_ = ascii;
  for (auto& [key, canvas] : canvases_) chafa_canvas_unref(canvas);
  canvases_.clear();
  // What an earlier, larger terminal needed is given back.
  for (std::vector<uint8_t>& b : rowBuffers_) std::vector<uint8_t>().swap(b);
  std::vector<uint8_t>().swap(dirty_);
  last_ = Picture{};
  graphics_ = g;
  colours_ = colours;
  size_ = withinDisplay(size);
  size_.rows = std::max(2, size_.rows);
  if (g != Graphics::Symbols && (size_.cellW <= 0 || size_.cellH <= 0)) {
    graphics_ = Graphics::Symbols;
  }
  if (graphics_ == Graphics::Symbols) {
    layoutSymbols(size_);
  } else {
    layoutPixels(size_);
  }
  valid_ = false;
}

void PictureEncoder::layoutSymbols(const TermSize& size) {
  // Square pixels: a cell is twice as high as wide unless the terminal says.
  double aspect = size.cellW > 0 && size.cellH > 0 ? double(size.cellH) / size.cellW : 2.0;
  int usable = size.rows - 1;
  prows_ = usable;
  // Symbols show at most two of the picture's pixels a cell across and
  // down: more cells add nothing but the canvas's size.
  prows_ = std::min(prows_, srcH_ / 2);
  pcols_ = int(prows_ * aspect * srcW_ / srcH_ + 0.5);
  if (pcols_ > std::min(size.cols, srcW_ / 2)) {
    pcols_ = std::min(size.cols, srcW_ / 2);
    prows_ = std::max(1, int(pcols_ * srcH_ / (aspect * srcW_) + 0.5));
  }
  factor_ = 0;
  col0_ = (size.cols - pcols_) / 2;
  row0_ = (usable - prows_) / 2;
  shownCells_ = CellGrid{};
}

void PictureEncoder::layoutPixels(const TermSize& size) {
  int cw = size.cellW, ch = size.cellH;
  // Tiles a whole number of sixel bands (6 pixels) high, so that no band
  // is squeezed.
  bool sixel = graphics_ == Graphics::Sixel;
  int minW = sixel ? kTileMinW : kBlockMinW, minH = sixel ? kTileMinH : kBlockMinH;
  tileRows_ = 1;
  while ((sixel && (tileRows_ * ch) % 6 != 0) || tileRows_ * ch < minH) ++tileRows_;
  tileCols_ = std::max(1, (minW + cw - 1) / cw);
  int usable = size.rows - 1;
  int imgW = 0, imgH = 0;
  factor_ = 0;
  for (int s = std::min(size.cols * cw / srcW_, usable * ch / srcH_); s >= 1; --s) {
    int pc = (srcW_ * s + cw - 1) / cw;
    int pr = (srcH_ * s + ch - 1) / ch;
    if (pc <= size.cols && pr <= usable) {
      factor_ = s;
      imgW = srcW_ * s;
      imgH = srcH_ * s;
      pcols_ = pc;
      prows_ = pr;
      break;
    }
  }
  if (factor_ == 0) {
    // Too small for the picture at its own size: shrunk to fit, not sharp.
    double f = std::min(double(size.cols * cw) / srcW_, double(usable * ch) / srcH_);
    pcols_ = std::max(1, int(srcW_ * f) / cw);
    prows_ = std::max(1, int(srcH_ * f) / ch);
    imgW = pcols_ * cw;
    imgH = std::min(prows_ * ch, int(srcH_ * f));
  }
  // The last row of tiles may be short; the buffer holds whole tiles.
  tilesY_ = (prows_ + tileRows_ - 1) / tileRows_;
  bufW_ = pcols_ * cw;
  bufH_ = tilesY_ * tileRows_ * ch;
  for (std::vector<uint8_t>& b : rowBuffers_) b.assign(size_t(bufW_) * tileRows_ * ch * 4, 0);
  // Where the scaled picture ends inside the buffer (the rest stays black).
  imgW_ = imgW;
  imgH_ = imgH;
  last_ = Picture{};
  tilesX_ = (pcols_ + tileCols_ - 1) / tileCols_;
  dirty_.assign(size_t(tilesX_) * tilesY_, 1);
  col0_ = (size.cols - pcols_) / 2;
  row0_ = (usable - prows_) / 2;
}

void PictureEncoder::encode(const Picture& pic, std::string& out) {
  if (pic.width <= 0 || pic.height <= 0 ||
      pic.pixels.size() < size_t(pic.width) * size_t(pic.height)) {
    return;
  }
  if (!valid_) out += "\033[0m\033[2J";
  if (graphics_ == Graphics::Symbols) {
    encodeSymbols(pic, out);
  } else {
    encodePixels(pic, out);
  }
  valid_ = true;
}

void PictureEncoder::encodeSymbols(const Picture& pic, std::string& out) {
  ChafaCanvas* canvas = canvasFor(pcols_, prows_);
  if (!canvas) return;
  // 0xRRGGBB words are B, G, R, 0 in memory: opaque BGRA once alpha is set.
  std::vector<uint32_t> px(pic.pixels.begin(), pic.pixels.end());
  for (uint32_t& p : px) p |= 0xFF000000u;
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED,
                               reinterpret_cast<const guint8*>(px.data()), pic.width, pic.height,
                               pic.width * 4);
  CellGrid grid;
  grid.cols = pcols_;
  grid.rows = prows_;
  grid.cells.resize(size_t(pcols_) * prows_);
  for (int r = 0; r < prows_; ++r) {
    for (int c = 0; c < pcols_; ++c) {
      Cell& cell = grid.at(c, r);
      gunichar u = chafa_canvas_get_char_at(canvas, c, r);
      cell.ch = u ? char32_t(u) : U' ';
      gint fg = 0, bg = 0;
      if (colours_ == Colours::Direct) {
        chafa_canvas_get_colors_at(canvas, c, r, &fg, &bg);
      } else {
        chafa_canvas_get_raw_colors_at(canvas, c, r, &fg, &bg);
      }
      cell.fg = uint32_t(std::max(fg, 0));
      cell.bg = uint32_t(std::max(bg, 0));
      if (colours_ == Colours::Ansi16) {
        // ANSI's colour order to the PC's (red and blue swap places).
        static constexpr uint8_t kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        cell.fg = (cell.fg & 8) | kSwap[cell.fg & 7];
        cell.bg = (cell.bg & 8) | kSwap[cell.bg & 7];
      }
    }
  }
  if (!valid_) shownCells_ = CellGrid{};
  writeCells(grid, shownCells_, row0_, col0_, colours_, out);
}

void PictureEncoder::scaleTile(const Picture& pic, int tc, int tr, uint8_t* rows) {
  int x0 = tc * tileCols_ * size_.cellW, y0 = tr * tileRows_ * size_.cellH;
  int x1 = std::min(bufW_, x0 + tileCols_ * size_.cellW);
  int y1 = std::min(bufH_, y0 + tileRows_ * size_.cellH);
  int imgW = imgW_, imgH = imgH_;
  for (int y = y0; y < y1; ++y) {
    // Outside the picture the pixels stay transparent, so the padding up
    // to whole cells shows the terminal's own background.
    uint8_t* row = rows + (size_t(y - y0) * bufW_ + x0) * 4;
    if (y >= imgH) {
      std::memset(row, 0, size_t(x1 - x0) * 4);
      continue;
    }
    int sy = std::min(pic.height - 1, int(int64_t(y) * pic.height / imgH));
    const uint32_t* src = &pic.pixels[size_t(sy) * pic.width];
    for (int x = x0; x < x1; ++x, row += 4) {
      if (x >= imgW) {
        row[0] = row[1] = row[2] = row[3] = 0;
        continue;
      }
      uint32_t p = src[std::min(pic.width - 1, int(int64_t(x) * pic.width / imgW))];
      row[0] = uint8_t(p >> 16);
      row[1] = uint8_t(p >> 8);
      row[2] = uint8_t(p);
      row[3] = 0xFF;
    }
  }
}

uint32_t PictureEncoder::blockId(int tr, int tc) const {
  int n = tr * tilesX_ + tc;
  return imageCellId(idHigh_ + n / kImageCellLows, kImageCellLowFirst + n % kImageCellLows);
}

void PictureEncoder::writeImageCells(std::string& out) const {
  // Once a layout: tmux keeps the cells and the images change under them.
  for (int tr = 0; tr < tilesY_; ++tr) {
    int rows = std::min(tileRows_, prows_ - tr * tileRows_);
    for (int tc = 0; tc < tilesX_; ++tc) {
      int cols = std::min(tileCols_, pcols_ - tc * tileCols_);
      appendImageCells(blockId(tr, tc), row0_ + tr * tileRows_, col0_ + tc * tileCols_, cols, rows,
                       out);
    }
  }
}

void PictureEncoder::appendForget(std::string& out) const {
  if (graphics_ != Graphics::KittyPlaceholders || !valid_) return;
  for (int tr = 0; tr < tilesY_; ++tr) {
    for (int tc = 0; tc < tilesX_; ++tc) {
      out += throughTmux("\033_Ga=d,d=I,i=" + std::to_string(blockId(tr, tc)) + ",q=2\033\\");
    }
  }
}

void PictureEncoder::encodePixels(const Picture& pic, std::string& out) {
  if (graphics_ == Graphics::KittyPlaceholders && !valid_) writeImageCells(out);
  bool sameSize = last_.width == pic.width && last_.height == pic.height &&
                  last_.pixels.size() == pic.pixels.size() && valid_;
  std::vector<std::string> rows(static_cast<size_t>(tilesY_));
  // Rows of tiles are independent: a frame that changed much is encoded on
  // a few threads, each with its own writer.
  int workers = 1;
  if (tilesY_ >= 2 * kWorkers) {
    // Worth the threads when much changed: a quarter of the lines or more.
    int changedLines = pic.height;
    if (sameSize) {
      changedLines = 0;
      for (int y = 0; y < pic.height; ++y) {
        size_t at = size_t(y) * pic.width;
        changedLines += std::memcmp(&pic.pixels[at], &last_.pixels[at],
                                    size_t(pic.width) * sizeof(uint32_t)) != 0;
      }
    }
    if (changedLines * 4 >= pic.height) workers = kWorkers;
  }
  if (workers <= 1) {
    for (int tr = 0; tr < tilesY_; ++tr) {
      encodeRow(pic, tr, sameSize, 0, rowBuffers_[0], rows[size_t(tr)]);
    }
  } else {
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
      threads.emplace_back([&, w] {
        for (int tr = w; tr < tilesY_; tr += workers) {
          encodeRow(pic, tr, sameSize, w, rowBuffers_[size_t(w)], rows[size_t(tr)]);
        }
      });
    }
    for (std::thread& t : threads) t.join();
  }
  last_ = pic;
  for (const std::string& r : rows) out += r;
}

void PictureEncoder::encodeRow(const Picture& pic, int tr, bool sameSize, int worker,
                               std::vector<uint8_t>& row, std::string& out) {
  int imgW = imgW_, imgH = imgH_;
  uint8_t* dirty = &dirty_[size_t(tr) * tilesX_];
  for (int tc = 0; tc < tilesX_; ++tc) {
    bool changed = !sameSize;
    if (!changed) {
      // The source rectangle behind the tile.
      int x0 = tc * tileCols_ * size_.cellW, y0 = tr * tileRows_ * size_.cellH;
      int x1 = std::min(bufW_, x0 + tileCols_ * size_.cellW);
      int y1 = std::min(bufH_, y0 + tileRows_ * size_.cellH);
      int sx0 = int(int64_t(x0) * pic.width / imgW), sy0 = int(int64_t(y0) * pic.height / imgH);
      int sx1 = std::min(pic.width, int((int64_t(x1) * pic.width + imgW - 1) / imgW));
      int sy1 = std::min(pic.height, int((int64_t(y1) * pic.height + imgH - 1) / imgH));
      for (int y = sy0; y < sy1 && !changed; ++y) {
        size_t at = size_t(y) * pic.width + sx0;
        if (sx1 > sx0) {
          changed = std::memcmp(&pic.pixels[at], &last_.pixels[at],
                                size_t(sx1 - sx0) * sizeof(uint32_t)) != 0;
        }
      }
    }
    dirty[tc] = changed;
    if (changed) scaleTile(pic, tc, tr, row.data());
  }
  int tc = 0;
  while (tc < tilesX_) {
    if (!dirty[tc]) {
      ++tc;
      continue;
    }
    int end = tc;
    // Kitty places each block under its own image number, which replaces
    // the block's last image; iTerm2's images replace those of the cells
    // they cover, so its blocks stay whole too. Sixel sends runs of tiles
    // as one image.
    if (graphics_ != Graphics::Sixel) {
      end = tc + 1;
    } else {
      // xterm refuses images wider than 1000 pixels unless told otherwise.
      int most = std::max(1, kMaxImageW / (tileCols_ * size_.cellW));
      while (end < tilesX_ && end - tc < most && dirty[end]) ++end;
    }
    emitSpan(tr, tc, end, worker, row.data(), out);
    tc = end;
  }
}

ChafaCanvas* PictureEncoder::canvasFor(int cellCols, int cellRows) {
  auto key = std::make_pair(cellCols, cellRows);
  auto it = canvases_.find(key);
  if (it != canvases_.end()) return it->second;
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, cellCols, cellRows);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  switch (graphics_) {
    case Graphics::Sixel:
      chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
      break;
    case Graphics::Kitty:
    case Graphics::KittyPlaceholders:
      chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_KITTY);
      break;
    case Graphics::Iterm2:
      chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_ITERM2);
      break;
    case Graphics::Symbols: {
      chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
      chafa_canvas_config_set_canvas_mode(
          config, colours_ == Colours::Direct       ? CHAFA_CANVAS_MODE_TRUECOLOR
                  : colours_ == Colours::Palette256 ? CHAFA_CANVAS_MODE_INDEXED_240
                                                    : CHAFA_CANVAS_MODE_INDEXED_16);
      setSymbolMap(config, ascii_, fewSymbols_);
      break;
    }
  }
  if (graphics_ != Graphics::Symbols) {
    chafa_canvas_config_set_cell_geometry(config, size_.cellW, size_.cellH);
  }
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  if (canvas) canvases_[key] = canvas;
  return canvas;
}

void PictureEncoder::emitSpan(int tr, int c0, int c1, int worker, const uint8_t* row,
                              std::string& out) {
  int cellC0 = c0 * tileCols_;
  int cellC1 = std::min(pcols_, c1 * tileCols_);
  int cols = cellC1 - cellC0;
  // The last row of tiles may be short.
  int rows = std::min(tileRows_, prows_ - tr * tileRows_);
  if (cols <= 0 || rows <= 0) return;
  int x0 = cellC0 * size_.cellW, y0 = tr * tileRows_ * size_.cellH;
  if (graphics_ == Graphics::Sixel) {
    // libsixel with the image's own palette: exact and quick. Pictures of
    // many colours go through chafa's quantiser instead. Only the picture's
    // own pixels are sent; the padding to whole cells is left alone.
    std::string image;
    int w = std::min(cols * size_.cellW, imgW_ - x0);
    int h = std::min(rows * size_.cellH, imgH_ - y0);
    if (w <= 0 || h <= 0) return;
    if (sixel_[worker].encode(row + size_t(x0) * 4, w, h, bufW_ * 4, image)) {
      moveTo(row0_ + tr * tileRows_, col0_ + cellC0, out);
      out += image;
      return;
    }
  }
  if (graphics_ == Graphics::KittyPlaceholders) {
    // The whole block, padding and all, so that the image fills its cells
    // exactly as the terminal fits it to them.
    std::string png;
    if (!png_[worker].encode(row + size_t(x0) * 4, cols * size_.cellW, rows * size_.cellH,
                             bufW_ * 4, png)) {
      return;
    }
    appendVirtualImage(png, blockId(tr, c0), cols, rows, out);
    return;
  }
  if (graphics_ == Graphics::Kitty || graphics_ == Graphics::Iterm2) {
    // The picture's own pixels at their size, as with sixel: the padding to
    // whole cells keeps the terminal's background (kitty shows a PNG's
    // transparent pixels black).
    int w = std::min(cols * size_.cellW, imgW_ - x0);
    int h = std::min(rows * size_.cellH, imgH_ - y0);
    std::string png;
    if (w <= 0 || h <= 0 || !png_[worker].encode(row + size_t(x0) * 4, w, h, bufW_ * 4, png)) {
      return;
    }
    moveTo(row0_ + tr * tileRows_, col0_ + cellC0, out);
    if (graphics_ == Graphics::Kitty) {
      appendKitty(png, tr * tilesX_ + c0 + 1, out);
    } else {
      appendIterm2(png, w, h, out);
    }
    return;
  }
  // chafa's canvases are shared: one span at a time (a worker gets here only
  // for a sixel picture of too many colours).
  std::lock_guard<std::mutex> lock(chafaMutex_);
  ChafaCanvas* canvas = canvasFor(cols, rows);
  if (!canvas) return;
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, row + size_t(x0) * 4,
                               cols * size_.cellW, rows * size_.cellH, bufW_ * 4);
  GString* s = chafa_canvas_print(canvas, termInfo_);
  if (!s) return;
  moveTo(row0_ + tr * tileRows_, col0_ + cellC0, out);
  std::string image(s->str, s->len);
  g_string_free(s, TRUE);
  out += image;
}

void setSymbolMap(ChafaCanvasConfig* config, bool ascii, bool fewSymbols) {
  ChafaSymbolMap* map = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      map, ascii        ? CHAFA_SYMBOL_TAG_SPACE
           : fewSymbols ? ChafaSymbolTags(CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_SOLID |
                                          CHAFA_SYMBOL_TAG_SPACE)
                        : ChafaSymbolTags(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
  chafa_canvas_config_set_symbol_map(config, map);
  chafa_symbol_map_unref(map);
}

void appendKitty(const std::string& png, int id, std::string& out) {
  // Under its own number, which replaces the block's last image and its
  // placement; at its own pixel size; no replies, and the cursor stays. The
  // data in chunks of the size the protocol allows.
  std::string data;
  appendBase64(png, data);
  constexpr size_t kChunk = 4096;
  for (size_t at = 0; at < data.size() || at == 0; at += kChunk) {
    bool more = at + kChunk < data.size();
    out += "\033_G";
    if (at == 0) out += "a=T,f=100,i=" + std::to_string(id) + ",q=2,C=1,";
    out += more ? "m=1;" : "m=0;";
    out.append(data, at, std::min(kChunk, data.size() - at));
    out += "\033\\";
  }
}

void appendIterm2(const std::string& png, int w, int h, std::string& out) {
  // At its own pixel size, as kitty and sixel place theirs.
  out += "\033]1337;File=inline=1;size=" + std::to_string(png.size()) +
         ";width=" + std::to_string(w) + "px;height=" + std::to_string(h) +
         "px;preserveAspectRatio=0:";
  appendBase64(png, out);
  out += "\a";
}

size_t PictureEncoder::bufferBytes() const {
  size_t n = dirty_.capacity() + last_.pixels.capacity() * sizeof(uint32_t) +
             shownCells_.cells.capacity() * sizeof(Cell);
  for (const std::vector<uint8_t>& b : rowBuffers_) n += b.capacity();
  // A canvas holds 8 x 8 work pixels of 4 bytes a cell.
  for (const auto& [key, canvas] : canvases_) n += size_t(key.first) * key.second * 256;
  return n;
}

void PictureEncoder::cellToPicture(int col, int row, int& px, int& py) const {
  double cx = (double(col) - 1 - col0_) + 0.5, cy = (double(row) - 1 - row0_) + 0.5;
  double fx, fy;
  if (graphics_ == Graphics::Symbols || factor_ == 0) {
    fx = cx * srcW_ / std::max(1, pcols_);
    fy = cy * srcH_ / std::max(1, prows_);
    if (graphics_ != Graphics::Symbols) {
      fx = cx * size_.cellW * srcW_ / std::max(1, imgW_);
      fy = cy * size_.cellH * srcH_ / std::max(1, imgH_);
    }
  } else {
    fx = cx * size_.cellW / factor_;
    fy = cy * size_.cellH / factor_;
  }
  // Reports far off the picture (any number a terminal may send) land on its edge.
  px = int(std::clamp(fx, 0.0, double(srcW_ - 1)));
  py = int(std::clamp(fy, 0.0, double(srcH_ - 1)));
}

void PictureEncoder::pixelToPicture(int x, int y, int& px, int& py) const {
  if (graphics_ == Graphics::Symbols || size_.cellW <= 0) {
    cellToPicture(1 + (x - 1) / std::max(1, size_.cellW), 1 + (y - 1) / std::max(1, size_.cellH),
                  px, py);
    return;
  }
  int64_t ox = int64_t(x) - 1 - col0_ * size_.cellW, oy = int64_t(y) - 1 - row0_ * size_.cellH;
  px = int(std::clamp<int64_t>(ox * srcW_ / std::max(1, imgW_), 0, srcW_ - 1));
  py = int(std::clamp<int64_t>(oy * srcH_ / std::max(1, imgH_), 0, srcH_ - 1));
}

}  // namespace platform::term
