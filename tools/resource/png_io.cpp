/*
 * Turns indexed PNG files into pictures of colour numbers, and pictures or RGBA pixels into PNG
 * files, by way of libpng. Reading takes the whole file into memory, lets readRows decode it, and
 * then renumbers the pixels through mapPalette; the caller's picture is filled only when all of
 * that has succeeded. The three writers prepare rows of bytes and share writePng. A libpng error
 * jumps back to the setjmp in readRows or writeRows, so the buffers and structs belong to their
 * callers, whose destructors still run.
 */
#include "png_io.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "file_bytes.h"

namespace resource {

namespace {

// The result of fclose is dropped here, so writePng flushes the file itself to learn of a failed
// write.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng reports errors by longjmp; everything C++ lives outside the jump.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Also runs when setting up stopped halfway: info is then still null, and a null pointer is
  // passed in its place.
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};
struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// Replaces libpng's default handler, which prints warnings on stderr.
void quietWarning(png_structp, png_const_charp) {}

// libpng's own message goes into ours instead of onto stderr.
void keepError(png_structp png, png_const_charp message) {
  // The reader hands in a string for the reason; the writer hands in null, so its message is
  // dropped and writePng gives its own.
  auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
  if (reason) *reason = message ? message : "";
  // libpng does not expect an error handler to return, so this must leave by the jump.
  png_longjmp(png, 1);
}

struct MemoryInput {
  const std::vector<uint8_t>* bytes;
  // Bytes already handed out; never more than bytes->size().
  size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
  // Comparing with what is left, not adding length to at, cannot overflow. With 100 bytes and at
  // 96, a request for 8 is more than the 4 left and ends as an error before anything is copied.
  if (length > in->bytes->size() - in->at) png_error(png, "the file ends early");
  std::memcpy(out, in->bytes->data() + in->at, length);
  in->at += length;
}

// The results are references to the caller's variables, because locals changed after setjmp may
// not hold their values after a jump. True does not yet mean there are pixels: a PNG of another
// colour type returns early with rows empty, and the caller must look at colourType.
bool readRows(PngReader& r, MemoryInput& in, const std::string& reason, std::vector<uint8_t>& rows,
              std::vector<png_bytep>& rowPtrs, png_colorp& plte, int& plteCount, png_uint_32& w,
              png_uint_32& h, int& colourType, std::string& error) {
  // setjmp returns 0 the first time and again, not 0, when keepError jumps. It must come before
  // the other libpng calls on r.png, which would otherwise have nowhere to jump to.
  if (setjmp(png_jmpbuf(r.png))) {
    error = "not a readable PNG file";
    if (!reason.empty()) error += " (" + reason + ")";
    return false;
  }
  png_set_read_fn(r.png, &in, readFromMemory);
  // Every size a picture block can hold, so that whatever unpack writes
  // reads back; the pixel cap bounds the memory.
  png_set_user_limits(r.png, 0xFFFF, 0xFFFF);
  png_read_info(r.png, r.info);
  int depth = 0;
  png_get_IHDR(r.png, r.info, &w, &h, &depth, &colourType, nullptr, nullptr, nullptr);
  // Checked from the header alone, before rows is sized. 640 x 768 is 491520 pixels and passes;
  // 701 x 702 is 492102 and does not.
  if (size_t(w) * h > maxPicturePixels) {
    error = std::to_string(w) + " x " + std::to_string(h) + " is larger than the drawing area";
    return false;
  }
  if (colourType != PNG_COLOR_TYPE_PALETTE) return true;
  // plte points into memory that r.info owns, so it is good only while the PngReader lives. A
  // count of 0 makes the caller refuse the first pixel.
  if (!png_get_PLTE(r.png, r.info, &plte, &plteCount)) plteCount = 0;
  // Spreads pixels of 1, 2 or 4 bits to a byte each, so that a row takes w bytes as rows expects.
  // It has to be set before png_read_update_info, which puts it into effect.
  png_set_packing(r.png);
  png_read_update_info(r.png, r.info);
  rows.assign(size_t(w) * h, 0);
  rowPtrs.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rowPtrs[y] = rows.data() + size_t(y) * w;
  png_read_image(r.png, rowPtrs.data());
  png_read_end(r.png, nullptr);
  return true;
}

// The colour number each palette entry stands for: its own number when it
// holds that colour, else the one number of expected with its colour, so that
// a file an image editor saved with its palette in another order still reads.
// Returns the problem, or "" when every entry used maps.
std::string mapPalette(png_colorp plte, int plteCount, const std::vector<bool>& used,
                       const Palette& expected, std::array<uint8_t, 256>& map) {
  char buf[160];
  for (int i = 0; i < plteCount; ++i) {
    // Entries no pixel uses are skipped, so spare colours an editor adds to the palette do no
    // harm.
    if (!used[size_t(i)]) continue;
    const Rgb got{plte[i].red, plte[i].green, plte[i].blue};
    // The own place is tried first, which settles colours held twice. The opening palette has
    // black at 0 and 6: black at entry 6 stays 6, but black at entry 3 matches both and is refused
    // with "0 and 6".
    if (i < 16 && got == expected[size_t(i)]) {
      map[size_t(i)] = uint8_t(i);
      continue;
    }
    std::string numbers;
    int count = 0;
    for (int c = 0; c < 16; ++c) {
      if (!(expected[size_t(c)] == got)) continue;
      map[size_t(i)] = uint8_t(c);
      numbers += (count++ ? " and " : "") + std::to_string(c);
    }
    if (count == 1) continue;
    if (count == 0) {
      std::snprintf(buf, sizeof buf, ": palette colour %d is #%02X%02X%02X, none of the 16 colours",
                    i, got.r, got.g, got.b);
    } else {
      std::snprintf(buf, sizeof buf,
                    ": palette colour %d is #%02X%02X%02X, which colours %s share; put it at one "
                    "of those places in the palette",
                    i, got.r, got.g, got.b, numbers.c_str());
    }
    return buf;
  }
  return "";
}

bool writeRows(PngWriter& wr, FILE* f, png_uint_32 w, png_uint_32 h, int colourType,
               const std::vector<png_color>& plte, std::vector<png_bytep>& rowPtrs) {
  // Reached a second time, with a value other than 0, when any libpng call below fails.
  if (setjmp(png_jmpbuf(wr.png))) return false;
  png_init_io(wr.png, f);
  // Sixteen colours need 4 bits a pixel; RGB and RGBA take 8 bits a channel.
  png_set_IHDR(wr.png, wr.info, w, h, colourType == PNG_COLOR_TYPE_PALETTE ? 4 : 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(wr.png, wr.info, plte.data(), int(plte.size()));
  }
  png_write_info(wr.png, wr.info);
  // The rows hold one byte a pixel, and this lets libpng pack two of them into each byte of the
  // file.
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
  wr.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, keepError, quietWarning);
  if (wr.png) wr.info = png_create_info_struct(wr.png);
  // Still null when either of the two create calls failed, so one test covers both.
  if (!wr.info) {
    error = "out of memory writing " + path;
    return false;
  }
  std::vector<png_bytep> rowPtrs(h);
  for (png_uint_32 y = 0; y < h; ++y) rowPtrs[y] = data.data() + y * rowBytes;
  // The flush brings out errors such as a full disk while they can still be reported.
  if (!writeRows(wr, f.get(), w, h, colourType, plte, rowPtrs) || std::fflush(f.get()) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

bool readIndexedPng(const std::string& path, const Palette& expected, Picture& picture,
                    std::string& error) {
  // The largest picture at one byte a pixel, and more.
  constexpr size_t maxPngBytes = size_t(32) << 20;
  std::vector<uint8_t> bytes;
  if (!readFileBytes(path, maxPngBytes, bytes, error)) return false;
  if (bytes.size() > maxPngBytes) {
    error = path + ": larger than any picture of the resource file";
    return false;
  }
  // Declared before r and so destroyed after it, since the read struct keeps the address of this
  // string.
  std::string reason;
  PngReader r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, keepError, quietWarning);
  if (r.png) r.info = png_create_info_struct(r.png);
  if (!r.info) {
    error = path + ": out of memory";
    return false;
  }
  MemoryInput in{&bytes};
  std::vector<uint8_t> rows;
  std::vector<png_bytep> rowPtrs;
  png_colorp plte = nullptr;
  int plteCount = 0;
  png_uint_32 w = 0, h = 0;
  int colourType = 0;
  if (!readRows(r, in, reason, rows, rowPtrs, plte, plteCount, w, h, colourType, error)) {
    error = path + ": " + error;
    return false;
  }
  if (colourType != PNG_COLOR_TYPE_PALETTE) {
    error = path + ": not an indexed-colour PNG (colours must be numbers 0 to 15)";
    return false;
  }
  std::vector<bool> used(256, false);
  for (uint8_t v : rows) {
    // Keeps every number in used below plteCount, so mapPalette, which walks only that far, gives
    // each of them a map entry or a problem.
    if (v >= plteCount) {
      error = path + ": a pixel uses colour " + std::to_string(v) + ", beyond the palette";
      return false;
    }
    used[v] = true;
  }
  std::array<uint8_t, 256> map{};
  const std::string problem = mapPalette(plte, plteCount, used, expected, map);
  if (!problem.empty()) {
    error = path + problem;
    return false;
  }
  // The width and height below are 16 bits, so nothing larger may get past here.
  if (w == 0 || h == 0 || w > 0xFFFF || h > 0xFFFF) {
    error = path + ": empty picture";
    return false;
  }
  for (uint8_t& v : rows) v = map[v];
  picture.width = uint16_t(w);
  picture.height = uint16_t(h);
  picture.pixels = std::move(rows);
  return true;
}

bool writeIndexedPng(const std::string& path, const Picture& picture, const Palette& palette,
                     std::string& error) {
  std::vector<png_color> plte;
  for (const Rgb& c : palette) plte.push_back(png_color{c.r, c.g, c.b});
  // A copy, because the row pointers libpng takes are not const.
  std::vector<uint8_t> data = picture.pixels;
  return writePng(path, picture.width, picture.height, PNG_COLOR_TYPE_PALETTE, plte, data,
                  picture.width, error);
}

bool writeRgbPng(const std::string& path, const Picture& picture, const Palette& palette,
                 std::string& error) {
  std::vector<uint8_t> data;
  data.reserve(picture.pixels.size() * 3);
  for (uint8_t v : picture.pixels) {
    // The mask keeps the index within the 16 colours whatever the pixel holds.
    const Rgb& c = palette[v & 0x0F];
    data.insert(data.end(), {c.r, c.g, c.b});
  }
  return writePng(path, picture.width, picture.height, PNG_COLOR_TYPE_RGB, {}, data,
                  size_t(picture.width) * 3, error);
}

bool writeRgbaPng(const std::string& path, uint32_t width, uint32_t height,
                  std::vector<uint8_t> rgba, std::string& error) {
  // writePng sets its row pointers from width and height alone, so a shorter buffer would be read
  // past its end. A 32 x 32 icon needs 4096 bytes.
  if (rgba.size() != size_t(width) * height * 4) {
    error = "the icon's pixels do not fill its size";
    return false;
  }
  return writePng(path, width, height, PNG_COLOR_TYPE_RGBA, {}, rgba, size_t(width) * 4, error);
}

}  // namespace resource
