#pragma once
// Rectangles of the screen copied out into heap buffers and back, all four
// planes, and the stack of them that lets dialogs nest.
//
// SavedImage, words least significant byte first:
//   0  2  size of the whole buffer as allocated
//   2  2  left
//   4  2  top
//   6  2  rows
//   8  2  bytesPerRow: (right - left) div 8 + 1
//  10  1  lastMask: the bits of a row's last byte that belong to the image
//  11     plane 3, 2, 1, 0; rows top to bottom; bit 7 of a row's first byte is
//         the pixel at left; bits outside lastMask are 0
#include <cstdint>

#include "common/rect.h"

namespace graphics {

constexpr uint16_t kSavedImageHeader = 11;
constexpr uint8_t kSavedAreaCapacity = 25;

// Entry 1 is the oldest; entry `count` the newest.
struct SaveStack {
  uint8_t* entries[kSavedAreaCapacity + 1] = {};
  uint8_t count = 0;
};
extern SaveStack savedAreas;

// Program start: an empty stack (releasing anything a test left on it).
void initSavedAreas();

// Callers pass left <= right and top <= bottom, and a buffer of `size` bytes.
void getImage(const Rect& rect, uint16_t size, uint8_t* buffer);
// To (x, y); y = FFFFh puts it back at its own left and top, whatever x is.
// Pixels combine with the screen by drawOperation.
void putImage(uint16_t x, uint16_t y, const uint8_t* buffer);
void saveRect(const Rect& rect);
// Pops the newest area and puts it at (x, y) (FFFFh, FFFFh: where it came
// from); nothing when the stack is empty.
void restoreRect(uint16_t x, uint16_t y);

}  // namespace graphics
