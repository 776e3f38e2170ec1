#pragma once
// PNG images for the kitty graphics protocol and iTerm2's inline images:
// the image's own colours as a palette (1, 2, 4 or 8 bits a pixel) where it
// has 256 or fewer, as the PC's screens do, else RGB. A quick zlib level:
// the screens are flat colour, which deflates well at any level.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::term {

class PngWriter {
 public:
  // Appends the PNG file of an RGBA image (`stride` bytes a row; alpha not
  // looked at). False, with nothing appended, when libpng fails.
  bool encode(const uint8_t* rgba, int w, int h, int stride, std::string& out);

 private:
  std::vector<uint8_t> pixels_;  // indices, or RGB
  std::vector<uint32_t> colours_;
};

// Appends `bytes` in base64.
void appendBase64(const std::string& bytes, std::string& out);

}  // namespace platform::term
