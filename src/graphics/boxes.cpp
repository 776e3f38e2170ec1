/*
 * Draws bevelled frames and buttons from one-pixel light and shadow lines inside an outline, with
 * an optional fill. Where a fill reaches under the bevel it has to come first, or it would erase
 * the lines. The line helpers run between beginDrawing and endDrawing; outlines, fills and image
 * moves stay outside that pair.
 */
#include "graphics/boxes.h"

#include "graphics/drawing.h"
#include "graphics/saved_image.h"

namespace graphics {

namespace {

// Line arguments are 16-bit and wrap, as the drawing primitives take them.
void hLine(int x, int y, int n, uint8_t c) {
  drawHorizontalLine(uint16_t(x), uint16_t(y), uint16_t(n), c, 0xFF);
}
void vLine(int x, int y, int n, uint8_t c) {
  drawVerticalLine(uint16_t(x), uint16_t(y), uint16_t(n), c);
}

// All four edges move inwards, so a rectangle less than 2 * d across comes out with its edges
// crossed. With d = 1, {34, 318, 606, 384} becomes {35, 319, 605, 383}.
Rect inset(const Rect& r, int d) {
  return {uint16_t(r.left + d), uint16_t(r.top + d), uint16_t(r.right - d), uint16_t(r.bottom - d)};
}

void outlineAndFill(const Rect& rect, uint8_t outline, uint8_t face, bool filled) {
  drawRectOutline(rect, outline);
  if (filled) fillRectPattern(inset(rect, 1), solidPattern, face, face);
}

}  // namespace

void drawRidgeFrame(const Rect& rect, uint8_t outline, uint8_t shadow, uint8_t face, uint8_t light,
                    bool filled) {
  outlineAndFill(rect, outline, face, filled);
  const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  beginDrawing();
  // Offsets 1 to 3 from the edge form the raised bevel, offsets 4 to 6 the sunken one, where light
  // and shadow change sides.
  for (int i = 1; i <= 3; ++i) {
    vLine(l + i, t + 1, b - t - i - 1, light);
    hLine(l + 1, t + i, r - l - i - 1, light);
    vLine(r - i - 3, t + i + 4, b - t - i - 7, light);
    hLine(l + i + 4, b - i - 3, r - l - i - 7, light);
    hLine(l + 4, t + i + 3, r - l - i - 6, shadow);
    hLine(l + i, b - i, r - l - i, shadow);
    vLine(l + i + 3, t + 4, b - t - i - 6, shadow);
    vLine(r - i, t + i, b - t - i, shadow);
  }
  endDrawing();
  // Covers the innermost light line at the right and bottom, which leaves two light lines there.
  drawRectOutline(inset(rect, 6), shadow);
}

void drawSunkenPanel(const Rect& rect, uint8_t outline, uint8_t shadow, uint8_t face, uint8_t light,
                     bool filled) {
  outlineAndFill(rect, outline, face, filled);
  const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  beginDrawing();
  for (int i = 1; i <= 2; ++i) {
    hLine(l + i, b - i, r - l - i, light);
    vLine(r - i, t + i + 1, b - t - i - 1, light);
    vLine(l + i, t + 1, b - t - i, shadow);
    hLine(l + 1, t + i, r - l - i, shadow);
  }
  endDrawing();
}

void drawGroovedPanel(const Rect& rect, uint8_t outline, uint8_t shadow, uint8_t face,
                      uint8_t light, bool filled) {
  drawRectOutline(rect, outline);
  drawRectOutline(inset(rect, 1), light);
  drawRectOutline(inset(rect, 2), shadow);
  if (filled) fillRectPattern(inset(rect, 3), solidPattern, face, face);
}

void drawButtonFace(const Rect& rect, uint8_t outline, uint8_t shadow, uint8_t face, uint8_t light,
                    bool raised, bool filled, bool shiftLabel) {
  outlineAndFill(rect, outline, face, filled);
  const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  // A pressed button gets all three bevel lines in the face colour, which wipes a raised bevel
  // even without a fill; two shadow lines then darken its top and left.
  const uint8_t topLeft = raised ? light : face;
  const uint8_t bottomRight = raised ? shadow : face;
  beginDrawing();
  for (int i = 1; i <= 3; ++i) {
    vLine(l + i, t + 1, b - t - i, topLeft);
    hLine(l + 1, t + i, r - l - i, topLeft);
    hLine(l + i, b - i, r - l - i, bottomRight);
    vLine(r - i, t + i, b - t - i, bottomRight);
  }
  if (!raised) {
    for (int i = 1; i <= 2; ++i) {
      hLine(l + 1, t + i, r - l - 1, shadow);
      vLine(l + i, t + 1, b - t - 1, shadow);
    }
  }
  endDrawing();
  // Filled must be false here, or the label is gone before it moves. Pressed, {34, 424, 189, 458}
  // copies the image at (38, 428) to (40, 430), ending at (185, 454), just inside the bevel;
  // raised makes the opposite move.
  if (shiftLabel) {
    if (raised) {
      saveRect({uint16_t(l + 6), uint16_t(t + 6), uint16_t(r - 4), uint16_t(b - 4)});
      restoreRect(uint16_t(l + 4), uint16_t(t + 4));
    } else {
      saveRect({uint16_t(l + 4), uint16_t(t + 4), uint16_t(r - 6), uint16_t(b - 6)});
      restoreRect(uint16_t(l + 6), uint16_t(t + 6));
    }
  }
}

void drawRaisedButton(const Rect& rect) {
  using namespace buttonStyle;
  drawButtonFace(rect, kOutline, kShadow, kFace, kLight, true, true, false);
}

}  // namespace graphics
