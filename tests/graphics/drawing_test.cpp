/*
 * Draws lines, outlines, pattern fills and RLE pictures into plane memory and compares the result
 * pixel by pixel with a simple model computed in the test. Tests usually paint or clear a known
 * background first, so that pixels which must stay untouched are checked as well. The draw
 * operation is shared state that setDrawOperation leaves in force for later calls. The line
 * primitives run between beginDrawing and endDrawing, while the larger operations are called on
 * their own and must leave the default write state.
 */
#include <set>
#include <string>

#include "gfx_fixture.h"
#include "graphics/screen_rect.h"

using namespace graphics;

namespace {

// One line and the x positions it must colour. Pattern bit 7 - x % 8 decides pixel x, so the
// pattern is fixed to the screen's bytes and not to the line's start: AAh from x 3 for 10 pixels
// gives 4, 6, 8, 10 and 12.
struct LineCase {
  uint16_t x;
  uint16_t length;
  uint8_t pattern;
  std::set<int> changed;
};

}  // namespace

TEST_F(GfxTest, HorizontalLineChangesExactlyThePatternPixels) {
  const LineCase cases[] = {
      {3, 10, 0xAA, {4, 6, 8, 10, 12}},
      {5, 2, 0xFF, {5, 6}},
      {7, 1, 0xFF, {7}},
      {0, 0, 0xFF, {}},
      {8, 8, 0xFF, {8, 9, 10, 11, 12, 13, 14, 15}},
      {6, 20, 0x81, {7, 8, 15, 16, 23, 24}},
      {14, 3, 0xFF, {14, 15, 16}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE("x " + std::to_string(c.x) + " length " + std::to_string(c.length));
    paintBackground(10, 11);
    // 48 columns reach past the longest case, which ends at x 25, so pixels drawn outside the line
    // show too.
    std::vector<uint8_t> before(48);
    for (int x = 0; x < 48; ++x) before[x] = pixel(x, 10);
    beginDrawing();
    drawHorizontalLine(c.x, 10, c.length, 0x0D, c.pattern);
    endDrawing();
    for (int x = 0; x < 48; ++x) {
      EXPECT_EQ(pixel(x, 10), c.changed.count(x) ? 0x0D : before[x]) << "pixel " << x;
    }
  }
}

TEST_F(GfxTest, LinesCombineByTheDrawOperation) {
  // Operation 0 replaces, 1 is AND, 2 is OR and 3 is XOR. With old 6 and colour 12, AND gives
  // 0100b = 4, OR 1110b = 14 and XOR 1010b = 10.
  const struct {
    uint8_t op;
    uint8_t expected;  // old 0b0110 with colour 0b1100
  } cases[] = {{0, 0x0C}, {1, 0x04}, {2, 0x0E}, {3, 0x0A}};
  for (const auto& c : cases) {
    SCOPED_TRACE("op " + std::to_string(c.op));
    for (int x = 0; x < 30; ++x) setPixel(x, 20, 0x06);
    setDrawOperation(c.op);
    beginDrawing();
    // Twenty pixels from x 3 end at x 22, so x 23 lies between the two lines and must keep its old
    // colour.
    drawHorizontalLine(3, 20, 20, 0x0C, 0xFF);
    drawVerticalLine(25, 20, 1, 0x0C);
    endDrawing();
    EXPECT_EQ(pixel(3, 20), c.expected);
    EXPECT_EQ(pixel(22, 20), c.expected);
    EXPECT_EQ(pixel(25, 20), c.expected);
    EXPECT_EQ(pixel(23, 20), 0x06);
  }
}

TEST_F(GfxTest, OutlineIsTheSameForSwappedCornersAndDegenerateRects) {
  const struct {
    Rect rect;
    // The same corners in left, top, right, bottom order, used to compute the expected edge. The
    // last two cases have no height or no width and must come out as a single line.
    Rect normal;
  } cases[] = {
      {{30, 20, 10, 5}, {10, 5, 30, 20}},
      {{10, 20, 30, 5}, {10, 5, 30, 20}},
      {{10, 7, 30, 7}, {10, 7, 30, 7}},
      {{12, 3, 12, 9}, {12, 3, 12, 9}},
  };
  for (const auto& c : cases) {
    clearScreen(0);
    drawRectOutline(c.rect, 9);
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        bool edge = x >= c.normal.left && x <= c.normal.right && y >= c.normal.top &&
                    y <= c.normal.bottom &&
                    (x == c.normal.left || x == c.normal.right || y == c.normal.top ||
                     y == c.normal.bottom);
        ASSERT_EQ(pixel(x, y), edge ? 9 : 0)
            << x << "," << y << " of " << c.rect.left << "," << c.rect.top << "," << c.rect.right
            << "," << c.rect.bottom;
      }
    }
  }
}

TEST_F(GfxTest, OutlineDrawnTwiceInXorRestoresTheScreen) {
  paintBackground(0, 40);
  const std::vector<uint8_t> before = planesCopy();
  setDrawOperation(3);
  // XOR with the same colour undoes itself: 5 ^ 8 = 13 and 13 ^ 8 = 5. The rectangles include one
  // without inner rows and two that are a single line.
  for (Rect r : {Rect{3, 4, 11, 5}, Rect{5, 6, 200, 30}, Rect{9, 9, 9, 20}, Rect{1, 2, 40, 2}}) {
    drawRectOutline(r, 8);
    drawRectOutline(r, 8);
    EXPECT_EQ(planesCopy(), before) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  setDrawOperation(0);
}

TEST_F(GfxTest, CheckerFillRestartsItsPatternInEveryRectangle) {
  paintBackground(0, 60);
  const std::vector<uint8_t> before = planesCopy();
  // Decodes a pixel from the copy taken before the fills. planesCopy joins the planes end to end
  // at 64 KB each, so plane p starts at p * 10000h.
  auto oldPixel = [&](int x, int y) {
    uint16_t at = uint16_t(y * 80 + x / 8);
    uint8_t c = 0;
    for (int p = 0; p < 4; ++p) {
      if (before[p * 0x10000 + at] & (0x80 >> (x % 8))) c |= uint8_t(1 << p);
    }
    return c;
  };
  // The rectangles do not overlap, so the one copy in before stays a valid background for both.
  for (Rect r : {Rect{2, 3, 21, 12}, Rect{30, 40, 50, 51}}) {
    fillRectPattern(r, checkerPattern, 5, 1);
    for (int y = r.top; y <= r.bottom; ++y) {
      for (int x = r.left; x <= r.right; ++x) {
        bool edge = x == r.left || x == r.right || y == r.top || y == r.bottom;
        // Pattern rows count from the first line inside the border: in the second rectangle y 41
        // uses row 0. Columns still follow the screen's bytes, as with lines. Clear bits leave the
        // old pixel.
        uint8_t row = edge ? 0 : checkerPattern[(y - r.top - 1) % 8];
        bool set = (row >> (7 - x % 8)) & 1;
        uint8_t expected = edge ? 1 : set ? 5 : oldPixel(x, y);
        ASSERT_EQ(pixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST_F(GfxTest, ClearScreenAlwaysReplacesTheVisibleLinesOnly) {
  paintBackground(475, 485);
  // XOR is set on purpose: clearScreen must ignore it and store plain 6, not mix it with the old
  // colours.
  setDrawOperation(3);
  clearScreen(6);
  setDrawOperation(0);
  for (int x = 0; x < 640; x += 13) {
    EXPECT_EQ(pixel(x, 0), 6);
    EXPECT_EQ(pixel(x, 479), 6);
  }
  EXPECT_EQ(pixel(1, 480), (1 * 7 + 480 * 3 + 0) % 16);
}

namespace {

// Builds a picture block: width and height as words with the high byte first, then two bytes a
// run. The colour takes the high four bits and the length the other twelve, so a run is at most
// 4095 long; colour 4 for 300 pixels becomes 41h 2Ch.
std::vector<uint8_t> rle(uint16_t w, uint16_t h, std::initializer_list<std::pair<int, int>> runs) {
  std::vector<uint8_t> b = {uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 8), uint8_t(h)};
  for (auto [colour, n] : runs) {
    b.push_back(uint8_t(colour << 4 | n >> 8));
    b.push_back(uint8_t(n));
  }
  return b;
}

}  // namespace

TEST_F(GfxTest, RleImageSkipsTransparentRunsAndStartsRowsAfterAnOvershoot) {
  clearScreen(1);
  // Row 0: 3 of colour 2, 2 transparent, then 4 of colour 4 overshooting the
  // width of 6 by 3. Row 1 starts at the left edge with the next run.
  auto image = rle(6, 2, {{2, 3}, {7, 2}, {4, 4}, {3, 6}, {2, 5}});
  // Colour 7 is passed as the transparent one, so columns 3 and 4 keep the cleared colour 1.
  drawRleImage(10, 5, 7, {image.data(), uint16_t(image.size())});
  const uint8_t row0[] = {2, 2, 2, 1, 1, 4, 4, 4, 4, 1};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(pixel(10 + i, 5), row0[i]) << i;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pixel(10 + i, 6), 3) << i;
  EXPECT_EQ(pixel(16, 6), 1);
  // The run after the last row is not drawn.
  EXPECT_EQ(pixel(10, 7), 1);
  EXPECT_TRUE(defaultWriteState());
}

TEST_F(GfxTest, RleImageStopsAtTheEndOfItsBlock) {
  clearScreen(0);
  // The header promises 40 rows; the block holds the runs of two and half a run.
  auto image = rle(4, 40, {{5, 4}, {6, 4}});
  // The first byte of a run whose length byte is missing; it must be dropped and not completed
  // from memory past the block.
  image.push_back(0x94);
  // FFh matches no four-bit colour, so no run is transparent.
  drawRleImage(0, 0, 0xFF, {image.data(), uint16_t(image.size())});
  EXPECT_EQ(pixel(3, 0), 5);
  EXPECT_EQ(pixel(3, 1), 6);
  EXPECT_EQ(pixel(0, 2), 0);
  // A block too short for the header draws nothing.
  drawRleImage(0, 0, 0xFF, {image.data(), 3});
  EXPECT_EQ(pixel(0, 0), 5);
  EXPECT_TRUE(defaultWriteState());
}

TEST_F(GfxTest, ScreenSizeFollowsTheMode) {
  EXPECT_EQ(screenWidth, 640);
  EXPECT_EQ(screenHeight, 480);
  // 2 * 80 + 13 / 8 = 161, and the bit is 7 - 13 % 8 = 2.
  const PixelAddress a = pixelAddress(13, 2);
  EXPECT_EQ(a.offset, 161);
  EXPECT_EQ(a.bit, 2);
  EXPECT_EQ(a.mask, 0x04);
}

TEST_F(GfxTest, EveryOperationLeavesTheDefaultWriteState) {
  auto image = rle(4, 1, {{3, 4}});
  // The entries run in order on one machine, so what one leaves set carries into the next. That is
  // why the XOR entry returns to operation 0 and the save is paired with a restore.
  const std::pair<const char*, std::function<void()>> ops[] = {
      {"outline",
       [] {
         drawRectOutline({1, 1, 20, 9}, 4);
       }},
      {"fill",
       [] {
         fillRectPattern({1, 1, 20, 9}, stripePattern, 4, 2);
       }},
      {"xor outline",
       [] {
         setDrawOperation(3);
         drawRectOutline({1, 1, 20, 9}, 4);
         setDrawOperation(0);
       }},
      {"clear", [] { clearScreen(3); }},
      {"image",
       [&] {
         drawRleImage(5, 5, 0, {image.data(), uint16_t(image.size())});
       }},
      {"save and restore",
       [] {
         saveRect({3, 3, 30, 9});
         restoreRect(5, 5);
       }},
  };
  for (const auto& [name, op] : ops) {
    op();
    EXPECT_TRUE(defaultWriteState()) << name;
  }
}
