#pragma once
// Planar drawing in mode 12h through the Graphics Controller: lines, outlines,
// pattern fills, clearing and run-length images. Every operation except the
// two line primitives leaves the adapter in the default write state: write
// and read mode 0, replace without rotation, set/reset disabled, bit mask FFh,
// map mask 0Fh, colour don't care 0Fh.
#include <array>
#include <cstdint>

#include "common/rect.h"
#include "graphics/rle_image.h"

namespace graphics {

// Row k of the pattern is byte k; bit 7 - x mod 8 is column x (aligned to
// the screen's byte grid, not to the shape).
using FillPattern = std::array<uint8_t, 8>;

extern const FillPattern solidPattern;
extern const FillPattern checkerPattern;
extern const FillPattern stripePattern;

extern uint16_t screenWidth;
extern uint16_t screenHeight;
// 0 replace, 1 AND, 2 OR, 3 XOR.
extern uint8_t drawOperation;

// Program start: replace, and no screen size until computeScreenSize.
void initDrawing();

void computeScreenSize();
void setDrawOperation(uint8_t op);

// The write state of the line primitives: set/reset on all planes, the
// current function.
void beginDrawing();
void endDrawing();
// Only between beginDrawing and endDrawing.
void drawHorizontalLine(uint16_t x, uint16_t y, uint16_t length, uint8_t colour, uint8_t pattern);
void drawVerticalLine(uint16_t x, uint16_t y, uint16_t length, uint8_t colour);

struct PixelAddress {
  uint16_t offset;  // y * 80 + x div 8
  uint8_t bit;      // 7 - x mod 8
  uint8_t mask;     // 1 << bit
};
PixelAddress pixelAddress(uint16_t x, uint16_t y);

void drawRectOutline(const Rect& rect, uint8_t colour);
void fillRectPattern(const Rect& rect, const FillPattern& pattern, uint8_t fillColour,
                     uint8_t outlineColour);
void clearScreen(uint8_t colour);
// Runs of the transparent colour are skipped. The runs are taken only as far
// as the image's block goes: a picture whose runs end early just stops.
void drawRleImage(uint16_t x, uint16_t y, uint8_t transparentColour, const RleImage& image);

}  // namespace graphics
