/*
 * Turns the machine's state into files and a hash: the rendered picture, the planar video memory,
 * the text screen and the tones. Each writer gathers its data from the Pc before it opens the
 * file, and returns false with the reason in `error`; all but the PNG go through writeBytes. The
 * text dump and the digest share textScreenBytes, so in text mode the digest hashes the same bytes
 * the dump holds.
 */
#include "platform/host/headless/screen_dumps.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/bios_data_layout.h"
#include "platform/bios/timer.h"
#include "platform/vga/vga.h"

namespace platform {
namespace {

constexpr int kCanvasWidth = 640;
constexpr int kCanvasLines = 768;
constexpr int kBytesPerLine = kCanvasWidth / 8;

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // fwrite may not be given the null buffer of an empty vector.
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose can change errno, so the write's own is saved first. Closing flushes the buffer and can
  // fail where fwrite succeeded, hence its result counts too.
  int writeErrno = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    writeErrno = errno;
  }
  if (!ok) error = "cannot write " + path + ": " + std::strerror(writeErrno);
  return ok;
}

// Releases what was made on every return from writeShot; members stay null until made, so a
// half-finished set-up is handled too.
struct PngWriter {
  FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriter() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};

}  // namespace

bool writeShot(Pc& pc, const std::string& path, std::string& error) {
  Picture picture;
  pc.vga().render(picture);
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() < size_t(picture.width) * size_t(picture.height)) {
    error = "cannot write " + path + ": the display shows no picture";
    return false;
  }
  std::vector<uint8_t> rgb(size_t(picture.width) * picture.height * 3);
  for (size_t i = 0; i < size_t(picture.width) * picture.height; ++i) {
    uint32_t p = picture.pixels[i];
    rgb[3 * i] = uint8_t(p >> 16);
    rgb[3 * i + 1] = uint8_t(p >> 8);
    rgb[3 * i + 2] = uint8_t(p);
  }
  PngWriter w;
  w.file = std::fopen(path.c_str(), "wb");
  if (!w.file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (w.png) w.info = png_create_info_struct(w.png);
  if (!w.png || !w.info) {
    error = "cannot write " + path + ": out of memory";
    return false;
  }
  // libpng reports an error by jumping back here with a non-zero value. `picture`, `rgb` and `w`
  // are made before this point, since a jump that skipped a destructor would be undefined.
  if (setjmp(png_jmpbuf(w.png))) {
    error = "cannot write " + path + ": the PNG could not be written";
    return false;
  }
  png_init_io(w.png, w.file);
  png_set_IHDR(w.png, w.info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  for (int y = 0; y < picture.height; ++y)
    png_write_row(w.png, &rgb[size_t(y) * picture.width * 3]);
  png_write_end(w.png, nullptr);
  // Taken out of `w` before closing, or the destructor would close it again.
  FILE* f = w.file;
  w.file = nullptr;
  if (std::fclose(f) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool writeCanvas(Pc& pc, const std::string& path, std::string& error) {
  // A binary grey map with highest value 15: one byte a pixel, holding its 4-bit colour number.
  const char header[] = "P5\n640 768\n15\n";
  std::vector<uint8_t> bytes(header, header + sizeof header - 1);
  bytes.reserve(bytes.size() + size_t(kCanvasWidth) * kCanvasLines);
  const Vga& vga = pc.vga();
  for (int y = 0; y < kCanvasLines; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) {
      // The cell holds a byte of each of four planes, leftmost pixel in the high bit. For x = 10,
      // y = 2 it is cell 161, bit 5: bits 5, 13, 21 and 29 make colour bits 0 to 3.
      uint32_t cell = vga.cell(uint16_t(y * kBytesPerLine + x / 8));
      int bit = 7 - x % 8;
      uint8_t colour = 0;
      for (int p = 0; p < 4; ++p) colour |= uint8_t(((cell >> (8 * p + bit)) & 1) << p);
      bytes.push_back(colour);
    }
  }
  return writeBytes(path, bytes, error);
}

namespace {

// The text screen's character and attribute bytes, columns x rows x 2.
std::vector<uint8_t> textScreenBytes(Pc& pc) {
  // Modes 0-3 and 7 take their size from the BIOS data area, where an out-of-range value keeps the
  // default. Rows are stored less one: 49 gives 50. Other modes are read as 80 x 25.
  uint8_t mode = pc.peek8(bda::kSegment, bda::kVideoMode);
  uint32_t base = mode == 7 ? 0xB0000 : 0xB8000;
  uint32_t columns = 80, rows = 25;
  if (mode <= 3 || mode == 7) {
    uint16_t biosColumns = pc.peek16(bda::kSegment, bda::kColumns);
    uint8_t biosRows = pc.peek8(bda::kSegment, bda::kRowsLess1);
    if (biosColumns >= 40 && biosColumns <= 132) columns = biosColumns;
    if (biosRows >= 24 && biosRows < 60) rows = biosRows + 1u;
  }
  std::vector<uint8_t> bytes(columns * rows * 2);
  for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = pc.read8(base + i);
  return bytes;
}

// FNV-1a, 64 bits.
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

void fnv(uint64_t& h, uint8_t byte) {
  h = (h ^ byte) * kFnvPrime;
}

void fnvWord(uint64_t& h, uint32_t word) {
  // Low byte first on any host, so the digest does not depend on its byte order.
  for (int shift = 0; shift < 32; shift += 8) fnv(h, uint8_t(word >> shift));
}

}  // namespace

bool writeTextScreen(Pc& pc, const std::string& path, std::string& error) {
  return writeBytes(path, textScreenBytes(pc), error);
}

uint64_t screenDigest(Pc& pc) {
  uint64_t h = kFnvOffset;
  if (pc.vga().textMode()) {
    // The characters and attributes, not the cursor's or the blink's phase.
    std::vector<uint8_t> bytes = textScreenBytes(pc);
    fnv(h, 'T');
    fnvWord(h, uint32_t(bytes.size()));
    for (uint8_t b : bytes) fnv(h, b);
    return h;
  }
  Picture picture;
  pc.vga().render(picture);
  // The tag sets pictures apart from text screens, and the size sets apart equal pixels in
  // different shapes.
  fnv(h, 'P');
  fnvWord(h, uint32_t(picture.width));
  fnvWord(h, uint32_t(picture.height));
  // Keeps the loop within `pixels`; a negative size counts as none.
  size_t n = std::min(picture.pixels.size(),
                      size_t(std::max(picture.width, 0)) * size_t(std::max(picture.height, 0)));
  for (size_t i = 0; i < n; ++i) {
    uint32_t p = picture.pixels[i];
    fnv(h, uint8_t(p >> 16));
    fnv(h, uint8_t(p >> 8));
    fnv(h, uint8_t(p));
  }
  return h;
}

std::string digestText(uint64_t digest) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
  return text;
}

bool writeSounds(Pc& pc, const std::string& path, std::string& error) {
  std::string text;
  // One line a tone, divisor then ticks, as in "1193 3"; without tones the file is empty.
  for (const Tone& t : pc.timer().tones()) {
    text += std::to_string(t.divisor) + " " + std::to_string(t.ticks) + "\n";
  }
  return writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

}  // namespace platform
