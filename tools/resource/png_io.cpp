#include "png_io.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace resource {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng reports errors by longjmp; everything C++ lives outside the jump.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};
struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

void quietWarning(png_structp, png_const_charp) {}

bool readRows(PngReader& r, FILE* f, std::vector<uint8_t>& rows, std::vector<png_bytep>& rowPtrs,
              png_colorp& plte, int& plteCount, png_uint_32& w, png_uint_32& h, int& colourType,
              std::string& error) {
  if (setjmp(png_jmpbuf(r.png))) {
    error = "not a readable PNG file";
    return false;
  }
  png_init_io(r.png, f);
  png_set_user_limits(r.png, 4096, 4096);
  png_read_info(r.png, r.info);
  int depth = 0;
  png_get_IHDR(r.png, r.info, &w, &h, &depth, &colourType, nullptr, nullptr, nullptr);
  if (colourType != PNG_COLOR_TYPE_PALETTE) return true;
  if (!png_get_PLTE(r.png, r.info, &plte, &plteCount)) plteCount = 0;
  png_set_packing(r.png);
  png_read_update_info(r.png, r.info);
  rows.assign(size_t(w) * h, 0);
  rowPtrs.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rowPtrs[y] = rows.data() + size_t(y) * w;
  png_read_image(r.png, rowPtrs.data());
  png_read_end(r.png, nullptr);
  return true;
}

bool writeRows(PngWriter& wr, FILE* f, png_uint_32 w, png_uint_32 h, int colourType,
               const std::vector<png_color>& plte, std::vector<png_bytep>& rowPtrs) {
  if (setjmp(png_jmpbuf(wr.png))) return false;
  png_init_io(wr.png, f);
  png_set_IHDR(wr.png, wr.info, w, h, colourType == PNG_COLOR_TYPE_PALETTE ? 4 : 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(wr.png, wr.info, plte.data(), int(plte.size()));
  }
  png_write_info(wr.png, wr.info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_packing(wr.png);
  png_write_image(wr.png, rowPtrs.data());
  png_write_end(wr.png, nullptr);
  return true;
}

bool writePng(const std::string& path, png_uint_32 w, png_uint_32 h, int colourType,
              const std::vector<png_color>& plte, std::vector<uint8_t>& data, size_t rowBytes,
              std::string& error) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) {
    error = "cannot create " + path;
    return false;
  }
  PngWriter wr;
  wr.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
  if (wr.png) wr.info = png_create_info_struct(wr.png);
  if (!wr.info) {
    error = "out of memory writing " + path;
    return false;
  }
  std::vector<png_bytep> rowPtrs(h);
  for (png_uint_32 y = 0; y < h; ++y) rowPtrs[y] = data.data() + y * rowBytes;
  if (!writeRows(wr, f.get(), w, h, colourType, plte, rowPtrs) || std::fflush(f.get()) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

bool readIndexedPng(const std::string& path, const Palette& expected, Picture& picture,
                    std::string& error) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    error = path + ": cannot open";
    return false;
  }
  PngReader r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
  if (r.png) r.info = png_create_info_struct(r.png);
  if (!r.info) {
    error = path + ": out of memory";
    return false;
  }
  std::vector<uint8_t> rows;
  std::vector<png_bytep> rowPtrs;
  png_colorp plte = nullptr;
  int plteCount = 0;
  png_uint_32 w = 0, h = 0;
  int colourType = 0;
  if (!readRows(r, f.get(), rows, rowPtrs, plte, plteCount, w, h, colourType, error)) {
    error = path + ": " + error;
    return false;
  }
  if (colourType != PNG_COLOR_TYPE_PALETTE) {
    error = path + ": not an indexed-colour PNG (colours must be numbers 0 to 15)";
    return false;
  }
  if (plteCount > 16) {
    error = path + ": palette has " + std::to_string(plteCount) + " colours, at most 16 allowed";
    return false;
  }
  for (int i = 0; i < plteCount; ++i) {
    const Rgb got{plte[i].red, plte[i].green, plte[i].blue};
    if (!(got == expected[i])) {
      char buf[96];
      std::snprintf(buf, sizeof buf, ": palette colour %d is #%02X%02X%02X, expected #%02X%02X%02X",
                    i, got.r, got.g, got.b, expected[i].r, expected[i].g, expected[i].b);
      error = path + buf;
      return false;
    }
  }
  for (uint8_t v : rows) {
    if (v >= plteCount) {
      error = path + ": a pixel uses colour " + std::to_string(v) + ", beyond the palette";
      return false;
    }
  }
  if (w == 0 || h == 0 || w > 0xFFFF || h > 0xFFFF) {
    error = path + ": empty picture";
    return false;
  }
  picture.width = uint16_t(w);
  picture.height = uint16_t(h);
  picture.pixels = std::move(rows);
  return true;
}

bool writeIndexedPng(const std::string& path, const Picture& picture, const Palette& palette,
                     std::string& error) {
  std::vector<png_color> plte;
  for (const Rgb& c : palette) plte.push_back(png_color{c.r, c.g, c.b});
  std::vector<uint8_t> data = picture.pixels;
  return writePng(path, picture.width, picture.height, PNG_COLOR_TYPE_PALETTE, plte, data,
                  picture.width, error);
}

bool writeRgbPng(const std::string& path, const Picture& picture, const Palette& palette,
                 std::string& error) {
  std::vector<uint8_t> data;
  data.reserve(picture.pixels.size() * 3);
  for (uint8_t v : picture.pixels) {
    const Rgb& c = palette[v & 0x0F];
    data.insert(data.end(), {c.r, c.g, c.b});
  }
  return writePng(path, picture.width, picture.height, PNG_COLOR_TYPE_RGB, {}, data,
                  size_t(picture.width) * 3, error);
}

bool writeRgbaPng(const std::string& path, uint32_t width, uint32_t height,
                  std::vector<uint8_t> rgba, std::string& error) {
  if (rgba.size() != size_t(width) * height * 4) {
    error = "the icon's pixels do not fill its size";
    return false;
  }
  return writePng(path, width, height, PNG_COLOR_TYPE_RGBA, {}, rgba, size_t(width) * 4, error);
}

}  // namespace resource
