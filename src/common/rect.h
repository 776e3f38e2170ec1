#pragma once
// A rectangle in pixels, edges inclusive for drawing; compared unsigned.
#include <cstdint>

struct Rect {
  uint16_t left = 0;
  uint16_t top = 0;
  uint16_t right = 0;
  uint16_t bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};
