#pragma once
// Drawing on a 16-colour picture for the artwork generator: shapes, bevels,
// sprites written as text, and lettering through FreeType in monochrome.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "picture.h"

namespace artwork {

using resource::Picture;

// A one-bit image: lettering or a shape to be painted in a colour.
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bits;
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && bits[size_t(y) * width + x];
  }
};

class Typeface {
 public:
  explicit Typeface(const std::string& path);
  ~Typeface();
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;
  // Monochrome lettering; the mask's top is the ascender line of the size.
  Mask render(std::u32string_view text, int pixelSize, int extraSpacing = 0) const;
  Mask render(std::string_view text, int pixelSize, int extraSpacing = 0) const;

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
};

Mask embolden(const Mask& m);                   // one pixel wider to the right
Mask outlineOf(const Mask& m, int radius = 1);  // the ring around the mask

class Painter {
 public:
  explicit Painter(Picture& p) : p_(p) {}
  Picture& picture() { return p_; }
  void plot(int x, int y, uint8_t c);
  void fill(int left, int top, int right, int bottom, uint8_t c);
  void box(int left, int top, int right, int bottom, uint8_t c);  // outline only
  void line(int x0, int y0, int x1, int y1, uint8_t c);
  void thickLine(int x0, int y0, int x1, int y1, int width, uint8_t c);
  void ellipse(int cx, int cy, int rx, int ry, uint8_t c);                  // filled
  void polygon(const std::vector<std::pair<int, int>>& points, uint8_t c);  // filled
  // Light edges top-left, shadow bottom-right, black outside; face filled.
  void bevelBox(int left, int top, int right, int bottom, uint8_t face, uint8_t light = 15,
                uint8_t shadow = 8, int depth = 1);
  void mask(const Mask& m, int x, int y, uint8_t c);
  // Lettering with a drop shadow one pixel down and right.
  void shadowedText(const Mask& m, int x, int y, uint8_t c, uint8_t shadow);
  // Rows of characters mapped to colours; ' ' is left alone.
  void sprite(const std::vector<std::string>& rows, int x, int y,
              const std::map<char, uint8_t>& colours);

 private:
  Picture& p_;
};

// Lettering in the screen font, bold by double striking: each character 8 or
// 9 pixels wide, 19 rows, so words line up with what the program writes.
Mask screenFontText(const uint8_t* font, std::string_view text, bool bold);

}  // namespace artwork
