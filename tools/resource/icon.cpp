#include "icon.h"

#include <algorithm>

#include "common/resource_layout.h"
#include "palettes.h"
#include "rle_codec.h"

namespace resource {
namespace {

struct Box {
  int left, top, right, bottom;  // inclusive
};

// The rightmost drawing of the opening picture, up to the blank column that
// parts it from the lettering: the monitor, which an icon of a few pixels
// can show where it could not show the letters.
bool monitorBox(const Picture& p, uint8_t paper, Box& box) {
  auto columnInked = [&](int x) {
    for (int y = 0; y < p.height; ++y) {
      if (p.at(x, y) != paper) return true;
    }
    return false;
  };
  int right = p.width - 1;
  while (right >= 0 && !columnInked(right)) --right;
  if (right < 0) return false;
  int left = right;
  while (left > 0 && columnInked(left - 1)) --left;
  box = {left, p.height, right, -1};
  for (int y = 0; y < p.height; ++y) {
    for (int x = left; x <= right; ++x) {
      if (p.at(x, y) == paper) continue;
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return true;
}

// How much of the source interval [a, a + 1) the pixel span [from, to) covers.
double overlap(double from, double to, int a) {
  return std::max(0.0, std::min(to, double(a + 1)) - std::max(from, double(a)));
}

}  // namespace

bool drawIcon(const std::vector<uint8_t>& file, int size, std::vector<uint8_t>& rgba,
              std::string& error) {
  if (file.size() < resourceFileSize) {
    error = "the resource file is too short";
    return false;
  }
  std::optional<Picture> picture =
      decodeRleImage(file.data() + resourceBlockOffsets[openingUpperBlock],
                     resourceBlockSizes[openingUpperBlock], error);
  if (!picture) return false;
  const Picture& p = *picture;
  const uint8_t paper = p.at(0, 0);
  Box box;
  if (!monitorBox(p, paper, box)) {
    error = "the opening picture is blank: there is nothing to make an icon of";
    return false;
  }
  // A square around the drawing with a margin of a sixteenth on each side.
  const int width = box.right - box.left + 1, height = box.bottom - box.top + 1;
  const double side = std::max(width, height) * 9.0 / 8.0;
  const double left = box.left + width / 2.0 - side / 2.0;
  const double top = box.top + height / 2.0 - side / 2.0;
  const double step = side / size;
  const Palette& palette = openingPalette;

  rgba.assign(size_t(size) * size * 4, 0);
  for (int oy = 0; oy < size; ++oy) {
    for (int ox = 0; ox < size; ++ox) {
      // Area average of the source pixels under this one; paper adds nothing.
      const double x0 = left + ox * step, x1 = x0 + step;
      const double y0 = top + oy * step, y1 = y0 + step;
      double r = 0, g = 0, b = 0, ink = 0;
      for (int sy = int(y0); sy <= int(y1); ++sy) {
        for (int sx = int(x0); sx <= int(x1); ++sx) {
          if (!p.contains(sx, sy) || p.at(sx, sy) == paper) continue;
          const double w = overlap(x0, x1, sx) * overlap(y0, y1, sy);
          const Rgb& c = palette[p.at(sx, sy) & 0x0F];
          r += w * c.r;
          g += w * c.g;
          b += w * c.b;
          ink += w;
        }
      }
      uint8_t* out = &rgba[(size_t(oy) * size + ox) * 4];
      if (ink <= 0) continue;
      const double area = step * step;
      out[0] = uint8_t(r / ink + 0.5);
      out[1] = uint8_t(g / ink + 0.5);
      out[2] = uint8_t(b / ink + 0.5);
      out[3] = uint8_t(std::min(255.0, 255.0 * ink / area + 0.5));
    }
  }
  return true;
}

}  // namespace resource
