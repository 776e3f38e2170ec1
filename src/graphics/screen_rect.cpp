/*
 * Fills in rectangles and tests points against them.
 */
#include "graphics/screen_rect.h"

namespace graphics {

void setRect(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, Rect& rect) {
  rect = {left, top, right, bottom};
}

void labelButtonRect(uint16_t column, uint16_t row, uint16_t length, Rect& rect) {
  // Cells count from 1: column 5, row 3, length 4 gives left 29, top 31, right 65, bottom 64.
  rect.left = uint16_t(8 * column - 11);
  rect.top = uint16_t(19 * row - 26);
  rect.right = uint16_t(rect.left + 8 * length + 4);
  rect.bottom = uint16_t(rect.top + 33);
}

bool pointInRect(uint16_t x, uint16_t y, const Rect& rect) {
  return rect.left < x && x < rect.right && rect.top < y && y < rect.bottom;
}

}  // namespace graphics
