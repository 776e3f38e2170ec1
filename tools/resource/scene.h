#pragma once
// A small canvas for composing previews the way the screens draw: filled
// rectangles, the bevelled frames (outline 0, shadow 8, light 15), run-length
// pictures with a transparent colour, and text in the screen font.
#include <cstdint>
#include <string_view>

#include "picture.h"

namespace resource {

enum class Bevel { raised, sunken, grooved, ridge };

class Scene {
 public:
  Scene(uint16_t width, uint16_t height, uint8_t colour) : canvas_(width, height, colour) {}
  const Picture& canvas() const { return canvas_; }

  void fill(int left, int top, int right, int bottom, uint8_t colour);
  void frame(int left, int top, int right, int bottom, Bevel bevel, uint8_t face);
  // Draws runs as the program does (an overshooting run keeps going), clipped
  // to the canvas; a malformed block draws what its runs reach.
  void picture(const uint8_t* block, size_t size, int x, int y, uint8_t transparent);
  // font: 256 glyphs of 19 rows; text is drawn opaque from pixel (x, y).
  void text(const uint8_t* font, int x, int y, uint8_t background, uint8_t foreground,
            std::string_view text);

 private:
  void plot(int x, int y, uint8_t colour);
  void ring(int left, int top, int right, int bottom, uint8_t topLeft, uint8_t bottomRight);
  Picture canvas_;
};

}  // namespace resource
