/*
 * Turns RGBA pixels into a PNG file in memory, and bytes into base64 text. The encoder first
 * reduces the pixels to palette indices or RGB bytes in pixels_, then libpng compresses those rows
 * and hands the output to sink, which gathers it in a string. colours_ and pixels_ are scratch
 * space of the writer, so threads encoding at once each need their own.
 */
#include "platform/host/terminal/png_writer.h"

#include <glib.h>
#include <png.h>

#include <csetjmp>

#include "platform/host/terminal/indexed_colours.h"

namespace platform::term {
namespace {

void sink(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}
void noFlush(png_structp) {}

}  // namespace

bool PngWriter::encode(const uint8_t* rgba, int w, int h, int stride, std::string& out) {
  if (w <= 0 || h <= 0) return false;
  // A palette where the picture has 256 colours at most, else RGB.
  const bool palette = indexColours(rgba, w, h, stride, 256, colours_, pixels_);
  int depth = 8;
  if (palette) {
    size_t n = colours_.size();
    // The smallest PNG depth that holds every index: 5 colours take 4 bits, 17 take 8.
    depth = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
  } else {
    pixels_.resize(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
      const uint8_t* p = rgba + size_t(y) * stride;
      uint8_t* o = &pixels_[size_t(y) * w * 3];
      for (int x = 0; x < w; ++x, p += 4, o += 3) {
        o[0] = p[0];
        o[1] = p[1];
        o[2] = p[2];
      }
    }
  }

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::string file;
  // libpng's errors jump back here; out is appended to only after success, so a failure leaves it
  // unchanged.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &file, sink, noFlush);
  png_set_compression_level(png, 1);
  // Neighbouring indices have no numeric relation, so differences between them would seldom help
  // deflate.
  png_set_filter(png, 0, palette ? PNG_FILTER_NONE : PNG_FILTER_SUB);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth,
               palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color entries[256];
  if (palette) {
    for (size_t i = 0; i < colours_.size(); ++i) {
      entries[i] = {png_byte(colours_[i] >> 16), png_byte(colours_[i] >> 8), png_byte(colours_[i])};
    }
    png_set_PLTE(png, info, entries, int(colours_.size()));
  }
  png_write_info(png, info);
  // One index a byte in, packed to the depth by libpng.
  if (palette && depth < 8) png_set_packing(png);
  // Rows lie without padding, whatever the source's stride: 5 RGB pixels take 15 bytes.
  size_t rowBytes = palette ? size_t(w) : size_t(w) * 3;
  for (int y = 0; y < h; ++y) png_write_row(png, &pixels_[size_t(y) * rowBytes]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  out += file;
  return true;
}

void appendBase64(const std::string& bytes, std::string& out) {
  // GLib allocates the zero-terminated text, so it must be released with g_free.
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  out += text;
  g_free(text);
}

}  // namespace platform::term
