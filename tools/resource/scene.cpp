/*
 * Paints onto one shared canvas_, where later calls cover earlier ones. Each drawing method ends
 * in plot, which drops pixels outside the canvas, so shapes may run off its edges. Right and
 * bottom coordinates are inclusive.
 */
#include "scene.h"

#include "rle_codec.h"

namespace resource {

void Scene::plot(int x, int y, uint8_t colour) {
  if (canvas_.contains(x, y)) canvas_.at(x, y) = colour & 0x0F;
}

void Scene::fill(int left, int top, int right, int bottom, uint8_t colour) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) plot(x, y, colour);
  }
}

void Scene::ring(int left, int top, int right, int bottom, uint8_t topLeft, uint8_t bottomRight) {
  for (int x = left; x <= right; ++x) {
    plot(x, top, topLeft);
    plot(x, bottom, bottomRight);
  }
  // The sides are drawn after the top and bottom and so settle the corners: top right takes
  // bottomRight, bottom left takes topLeft.
  for (int y = top; y <= bottom; ++y) {
    plot(left, y, topLeft);
    plot(right, y, bottomRight);
  }
}

void Scene::frame(int left, int top, int right, int bottom, Bevel bevel, uint8_t face) {
  fill(left, top, right, bottom, face);
  ring(left, top, right, bottom, 0, 0);
  switch (bevel) {
    case Bevel::raised:
      for (int i = 1; i <= 3; ++i) ring(left + i, top + i, right - i, bottom - i, 15, 8);
      break;
    case Bevel::sunken:
      for (int i = 1; i <= 2; ++i) ring(left + i, top + i, right - i, bottom - i, 8, 15);
      break;
    case Bevel::grooved:
      ring(left + 1, top + 1, right - 1, bottom - 1, 15, 15);
      ring(left + 2, top + 2, right - 2, bottom - 2, 8, 8);
      break;
    case Bevel::ridge:
      ring(left + 1, top + 1, right - 1, bottom - 1, 15, 8);
      ring(left + 2, top + 2, right - 2, bottom - 2, 15, 8);
      // Offset 3 is skipped and keeps the face colour between the outer and inner bevels.
      ring(left + 4, top + 4, right - 4, bottom - 4, 8, 15);
      break;
  }
}

void Scene::picture(const uint8_t* block, size_t size, int x, int y, uint8_t transparent) {
  const RleScan scan = scanRleImage(block, size);
  // Only the dimensions are tested, not scan.problem, so a block whose runs end early still draws
  // the runs it has.
  if (scan.width == 0 || scan.height == 0) return;
  int column = 0;
  int row = 0;
  for (size_t k = 0; k < scan.runsUsed; ++k) {
    const uint8_t* run = block + 4 + 2 * k;
    const uint8_t colour = run[0] >> 4;
    const int length = (run[0] & 0x0F) << 8 | run[1];
    if (colour != transparent) {
      for (int i = 0; i < length; ++i) plot(x + column + i, y + row, colour);
    }
    // Transparent runs paint nothing but still move the column, or the rest of the row would shift
    // left.
    column += length;
    if (column >= scan.width) {
      column = 0;
      ++row;
    }
  }
}

void Scene::text(const uint8_t* font, int x, int y, uint8_t background, uint8_t foreground,
                 std::string_view text) {
  // Taking each character as unsigned keeps codes from 128 up as positive indexes; the last glyph
  // starts at byte 255 * 19 = 4845.
  for (unsigned char c : text) {
    for (int r = 0; r < 19; ++r) {
      const uint8_t bits = font[c * 19 + r];
      for (int i = 0; i < 8; ++i)
        plot(x + i, y + r, (bits & (0x80 >> i)) ? foreground : background);
    }
    x += 8;
  }
}

}  // namespace resource
