#pragma once
// A picture's colours as a palette and an index a pixel, for the encoders
// that send palettes (sixel, PNG).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::term {

// Indexes the RGBA picture's colours in the order met, each pixel found
// through the last colour first (the menu's runs are long). False, with the
// indices unfinished, once more than `most` colours (at most 256) are met.
inline bool indexColours(const uint8_t* rgba, int w, int h, int stride, size_t most,
                         std::vector<uint32_t>& colours, std::vector<uint8_t>& indices) {
  colours.clear();
  indices.resize(size_t(w) * h);
  uint32_t last = 0xFFFFFFFF;
  uint8_t lastIndex = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = rgba + size_t(y) * stride;
    uint8_t* o = &indices[size_t(y) * w];
    for (int x = 0; x < w; ++x, p += 4) {
      const uint32_t c = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      if (c != last) {
        size_t i = 0;
        while (i < colours.size() && colours[i] != c) ++i;
        if (i == colours.size()) {
          if (i == most) return false;
          colours.push_back(c);
        }
        last = c;
        lastIndex = uint8_t(i);
      }
      o[x] = lastIndex;
    }
  }
  return true;
}

}  // namespace platform::term
