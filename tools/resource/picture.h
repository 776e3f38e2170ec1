#pragma once
// A 16-colour picture as the resource tool handles it: one colour number a pixel.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace resource {

// Pictures larger than the 640 x 768 drawing area cannot be drawn anyway;
// the cap keeps a random header or PNG from asking for gigabytes.
inline constexpr size_t maxPicturePixels = size_t(640) * 768;

struct Picture {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> pixels;  // row by row, colour numbers 0..15

  Picture() = default;
  Picture(uint16_t w, uint16_t h, uint8_t colour = 0)
      : width(w), height(h), pixels(size_t(w) * h, colour) {}
  uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
  uint8_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  friend bool operator==(const Picture&, const Picture&) = default;
};

}  // namespace resource
