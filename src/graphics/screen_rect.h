#pragma once
// The three small Rect operations every screen uses.
#include <cstdint>

#include "common/rect.h"

namespace graphics {

void setRect(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, Rect& rect);
// The button around a label of `length` cells whose first cell is (column,
// row) of the 8 x 19 grid: 3 pixels left of it, 2 right, 7 above, 8 below.
void labelButtonRect(uint16_t column, uint16_t row, uint16_t length, Rect& rect);
// Strictly inside: no point on the edge counts.
bool pointInRect(uint16_t x, uint16_t y, const Rect& rect);

}  // namespace graphics
