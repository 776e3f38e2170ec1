/*
 * Draws in video memory rows of 80 bytes by putting the colour in Set/Reset and the choice of
 * pixels in the Bit Mask, so the CPU byte written does not matter. beginDrawing turns this state
 * on with the current drawOperation, the two line primitives rely on it, and endDrawing goes back
 * to the default. Outlines, fills and run-length images are built from those lines. clearScreen
 * manages its own registers and needs computeScreenSize to have run.
 */
#include "graphics/drawing.h"

#include <utility>

#include "graphics/vga_registers.h"
#include "machine/video.h"

namespace graphics {

const FillPattern solidPattern = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const FillPattern checkerPattern = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
// Each byte is the one before rotated right by one bit (A5h, D2h, 69h), and 4Bh leads back to A5h,
// so the diagonals run on unbroken across the 8-line repeat.
const FillPattern stripePattern = {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B};

uint16_t screenWidth = 0;
uint16_t screenHeight = 0;
uint8_t drawOperation = 0;

void initDrawing() {
  screenWidth = 0;
  screenHeight = 0;
  drawOperation = 0;
}

void computeScreenSize() {
  uint8_t m = machine::getVideoMode();
  switch (m) {
    case 0x06:
    case 0x0A:
    case 0x0E:
    case 0x0F:
    case 0x10:
    case 0x11:
    case 0x12:
      screenWidth = 640;
      break;
    default:
      screenWidth = 320;
  }
  if (m == 0x0F || m == 0x10) {
    screenHeight = 350;
  } else if (m == 0x11 || m == 0x12) {
    screenHeight = 480;
  } else {
    screenHeight = 200;
  }
}

void setDrawOperation(uint8_t op) {
  drawOperation = op;
}

void beginDrawing() {
  setGraphicsRegister(kGraphicsMode, 0x00);
  // The function goes in bits 3 and 4 with a rotation of 0; XOR, 3, gives 18h.
  setGraphicsRegister(kDataRotate, uint8_t(drawOperation * 8));
  setGraphicsRegister(kEnableSetReset, 0x0F);
}

void endDrawing() {
  setGraphicsRegister(kEnableSetReset, 0x00);
  setGraphicsRegister(kDataRotate, 0x00);
  setGraphicsRegister(kGraphicsMode, 0x00);
  setGraphicsRegister(kBitMask, 0xFF);
}

void drawHorizontalLine(uint16_t x, uint16_t y, uint16_t length, uint8_t colour, uint8_t pattern) {
  if (length == 0) return;
  const uint16_t seg = machine::videoSegment;
  setGraphicsRegister(kSetReset, colour);
  uint16_t offset = uint16_t(y * 80 + x / 8);
  // For x = 5 and length 20 the first byte takes 3 pixels (mask 07h), 17 remain, two whole bytes
  // take 16, and the tail takes 1 (mask 80h).
  uint8_t s = x % 8;
  uint8_t n = uint8_t(8 - s);
  uint8_t mask = uint8_t(pattern & (0xFF >> s));
  uint16_t m = n;
  // The line ends inside its first byte, so the right end is masked too: x = 2, length 3 gives 3Fh
  // and F8h = 38h.
  if (length <= n) {
    mask = uint8_t(mask & (0xFF << (n - length)));
    m = length;
  }
  setGraphicsRegister(kBitMask, mask);
  latchAndWrite(seg, offset++, 0);
  uint16_t r = uint16_t(length - m);
  if (r >= 8) {
    setGraphicsRegister(kBitMask, pattern);
    latchAndWriteRun(seg, offset, uint16_t(r / 8), 0);
    offset = uint16_t(offset + r / 8);
  }
  // The tail byte; with no bits left over its mask would be 0 and the write
  // would change nothing, so it is left out.
  if (r % 8 != 0) {
    setGraphicsRegister(kBitMask, uint8_t(pattern & (0xFF << (8 - r % 8))));
    latchAndWrite(seg, offset, 0);
  }
}

void drawVerticalLine(uint16_t x, uint16_t y, uint16_t length, uint8_t colour) {
  const uint16_t seg = machine::videoSegment;
  setGraphicsRegister(kBitMask, uint8_t(0x80 >> (x % 8)));
  setGraphicsRegister(kSetReset, colour);
  uint16_t offset = uint16_t(y * 80 + x / 8);
  for (uint16_t k = length; k > 0; --k) {
    latchAndWrite(seg, offset, 0);
    offset = uint16_t(offset + 80);
  }
  setGraphicsRegister(kSetReset, 0);
}

PixelAddress pixelAddress(uint16_t x, uint16_t y) {
  uint8_t bit = uint8_t(7 - x % 8);
  return {uint16_t(y * 80 + x / 8), bit, uint8_t(1 << bit)};
}

void drawRectOutline(const Rect& rect, uint8_t colour) {
  beginDrawing();
  uint16_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // Each pixel once, so that XOR drawn twice restores the screen.
  drawHorizontalLine(l, t, uint16_t(r - l + 1), colour, 0xFF);
  // The top line owns both upper corners, the right side the lower right one and the bottom the
  // lower left one: a 4 by 4 square takes 4 + 3 + 3 + 2 pixels. The tests drop sides that would
  // retrace another.
  if (b != t) drawVerticalLine(r, uint16_t(t + 1), uint16_t(b - t), colour);
  if (b != t && r != l) drawHorizontalLine(l, b, uint16_t(r - l), colour, 0xFF);
  if (r != l && b - t > 1) drawVerticalLine(l, uint16_t(t + 1), uint16_t(b - t - 1), colour);
  endDrawing();
}

void fillRectPattern(const Rect& rect, const FillPattern& pattern, uint8_t fillColour,
                     uint8_t outlineColour) {
  drawRectOutline(rect, outlineColour);
  // drawRectOutline has just ended the write state, so it is set up again for the fill.
  beginDrawing();
  // The interior takes the rectangle as given. A rectangle with no interior
  // (one or two pixels across) fills nothing, rather than a 16-bit wrapped
  // width or height.
  int width = int(rect.right) - int(rect.left) - 1;
  if (width > 0) {
    uint8_t k = 0;
    // As an int, bottom - 1 is -1 for bottom 0 and the loop does not run. Pattern rows count from
    // the first interior line, and k wrapping at 256 keeps them in step.
    for (int y = rect.top + 1; y <= int(rect.bottom) - 1; ++y, ++k) {
      drawHorizontalLine(uint16_t(rect.left + 1), uint16_t(y), uint16_t(width), fillColour,
                         pattern[k % 8]);
    }
  }
  endDrawing();
}

void clearScreen(uint8_t colour) {
  const uint16_t seg = machine::videoSegment;
  setGraphicsRegister(kSetReset, colour);
  setGraphicsRegister(kEnableSetReset, 0x0F);
  // 480 lines give 19200 words, or 38400 bytes.
  uint16_t words = uint16_t(screenHeight * 40);
  for (uint16_t k = 0; k < words; ++k) machine::pokeW(seg, uint16_t(k * 2), 0);
  setGraphicsRegister(kEnableSetReset, 0x00);
}

void drawRleImage(uint16_t x, uint16_t y, uint8_t transparentColour, const RleImage& image) {
  if (image.data == nullptr || image.size < 4) return;
  beginDrawing();
  const uint16_t w = image.width();
  const uint16_t h = image.height();
  uint32_t c = 0;
  uint16_t r = 0;
  for (uint32_t at = 4; at + 1 < image.size; at += 2) {
    uint8_t colour = image.data[at] >> 4;
    uint16_t n = uint16_t((image.data[at] & 0x0F) << 8 | image.data[at + 1]);
    if (colour != transparentColour) {
      drawHorizontalLine(uint16_t(x + c), uint16_t(y + r), n, colour, 0xFF);
    }
    // Skipped runs advance the column too, or later runs would shift left.
    c += n;
    // A run past the width is drawn whole; the next run starts a new row.
    if (c >= w) {
      c = 0;
      if (r == uint16_t(h - 1)) break;
      ++r;
    }
  }
  endDrawing();
}

}  // namespace graphics
