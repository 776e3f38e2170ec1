/*
 * Checks how screen rectangles are saved and put back, first as raw bytes from getImage, then
 * through the saveRect and restoreRect stack, and last through the button and panel drawing. Each
 * saveRect pushes an area onto the global savedAreas and each restoreRect pops the newest, so
 * calls must be paired. The current draw operation decides how restored pixels combine with the
 * screen. Expected pixels come from a formula, not from a second copy routine.
 */
#include <string>

#include "gfx_fixture.h"
#include "graphics/boxes.h"

using namespace graphics;

namespace {

// Low byte first, unlike the header words of RLE pictures.
uint16_t word(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

class SavedImageTest : public GfxTest {
 protected:
  // Must stay the same formula as paintBackground in the fixture, or the expected pixels no longer
  // match the painted ones.
  uint8_t background(int x, int y) { return uint8_t((x * 7 + y * 3 + x / 5) % 16); }
};

TEST_F(SavedImageTest, HeaderAndPlaneDataByteForByte) {
  paintBackground(0, 20);
  uint8_t buffer[64] = {};
  getImage({3, 10, 12, 11}, sizeof buffer, buffer);
  // The first word is the size of the buffer passed in, not the bytes used: an 11-byte header and
  // 4 planes of 2 rows by 2 bytes take 27 of the 64.
  EXPECT_EQ(word(buffer + 0), sizeof buffer);
  EXPECT_EQ(word(buffer + 2), 3);
  EXPECT_EQ(word(buffer + 4), 10);
  EXPECT_EQ(word(buffer + 6), 2);
  EXPECT_EQ(word(buffer + 8), 2);
  // Mask for a row's last byte: 10 pixels fill one byte and the top two bits of the next.
  EXPECT_EQ(buffer[10], 0xC0);
  // Plane 3 first; bit 7 of a row's first byte is the pixel at left.
  for (int plane = 3, at = 11; plane >= 0; --plane) {
    for (int row = 0; row < 2; ++row, at += 2) {
      uint16_t bits = 0;
      for (int i = 0; i < 10; ++i) {
        // Rows are stored shifted to the left edge: x 3 sits in bit 4 of its screen byte but goes
        // to bit 7 here.
        if (background(3 + i, 10 + row) & (1 << plane)) bits |= uint16_t(0x8000 >> i);
      }
      EXPECT_EQ(buffer[at], bits >> 8) << "plane " << plane << " row " << row;
      EXPECT_EQ(buffer[at + 1], bits & 0xFF) << "plane " << plane << " row " << row;
    }
  }
  EXPECT_EQ(vga().gc(platform::kGcReadMapSelect), 0);
}

TEST_F(SavedImageTest, RestoringInPlaceTouchesExactlyTheSavedPixels) {
  paintBackground(0, 20);
  saveRect({3, 10, 12, 11});
  EXPECT_EQ(savedAreas.count, 1);
  // Slots count from 1. The size comes to 32 bytes for 10 by 2 pixels, enough for the 27 that the
  // header and planes take.
  EXPECT_EQ(word(savedAreas.entries[1]), (10 / 2 + 5) * 2 + 12);
  clearScreen(0);
  // FFFFh for both coordinates means the place the area was saved from.
  restoreRect(0xFFFF, 0xFFFF);
  EXPECT_EQ(savedAreas.count, 0);
  int restored = 0;
  for (int y = 8; y < 14; ++y) {
    for (int x = 0; x < 24; ++x) {
      bool inside = x >= 3 && x <= 12 && y >= 10 && y <= 11;
      ASSERT_EQ(pixel(x, y), inside ? background(x, y) : 0) << x << "," << y;
      restored += inside;
    }
  }
  EXPECT_EQ(restored, 20);
  EXPECT_TRUE(defaultWriteState());
}

TEST_F(SavedImageTest, ShiftedRestoresLandOnTheShiftedPixels) {
  const Rect source{5, 2, 27, 6};
  // Source left is 5, so dx 3 moves it onto a byte boundary, dx 8 keeps the bit position, and the
  // others need a shift within the byte. Screen pixel (8, 12) at dx 3 must show source pixel (5,
  // 2).
  for (int dx : {0, 1, 2, 3, 8, 11, 13}) {
    SCOPED_TRACE("dx " + std::to_string(dx));
    paintBackground(0, 30);
    saveRect(source);
    clearScreen(0);
    restoreRect(uint16_t(source.left + dx), 12);
    for (int y = 10; y < 20; ++y) {
      for (int x = 0; x < 60; ++x) {
        int sx = x - dx, sy = y - 12 + source.top;
        bool inside =
            sx >= source.left && sx <= source.right && sy >= source.top && sy <= source.bottom;
        ASSERT_EQ(pixel(x, y), inside ? background(sx, sy) : 0) << x << "," << y;
      }
    }
  }
}

TEST_F(SavedImageTest, StackPutsBackNewestFirstAndAnEmptyPopDoesNothing) {
  paintBackground(0, 20);
  saveRect({0, 0, 15, 3});
  // The second save captures this colour, so the first pop must show 4 and the second the painted
  // background.
  clearScreen(4);
  saveRect({0, 0, 15, 3});
  clearScreen(9);
  restoreRect(0xFFFF, 0xFFFF);
  EXPECT_EQ(pixel(5, 1), 4);
  restoreRect(0xFFFF, 0xFFFF);
  EXPECT_EQ(pixel(5, 1), background(5, 1));
  const std::vector<uint8_t> before = planesCopy();
  restoreRect(0xFFFF, 0xFFFF);
  EXPECT_EQ(savedAreas.count, 0);
  EXPECT_EQ(planesCopy(), before);
}

TEST_F(SavedImageTest, PushesBeyondTheTableStayPaired) {
  clearScreen(0);
  // The last two pushes find the table full and store nothing, but still raise the count. Their
  // two pops then only lower it, and the third reaches the newest area really kept. Without that,
  // callers that pair their calls would get the wrong area back.
  for (int k = 0; k < kSavedAreaCapacity + 2; ++k) {
    setPixel(0, 0, uint8_t(k % 16));
    saveRect({0, 0, 7, 0});
  }
  EXPECT_EQ(savedAreas.count, kSavedAreaCapacity + 2);
  restoreRect(0xFFFF, 0xFFFF);
  restoreRect(0xFFFF, 0xFFFF);
  // A colour different from the expected one, so the next pop has to write the pixel itself.
  setPixel(0, 0, 15);
  restoreRect(0xFFFF, 0xFFFF);
  // The newest area the table kept: push 25.
  EXPECT_EQ(pixel(0, 0), (kSavedAreaCapacity - 1) % 16);
  while (savedAreas.count > 0) restoreRect(0xFFFF, 0xFFFF);
  EXPECT_EQ(pixel(0, 0), 0);
}

TEST_F(SavedImageTest, XorPutOfAnAreaOntoItselfClearsIt) {
  paintBackground(0, 20);
  saveRect({6, 4, 30, 9});
  // Restoring over the unchanged source combines each pixel with itself, and c ^ c is 0.
  setDrawOperation(3);
  restoreRect(0xFFFF, 0xFFFF);
  setDrawOperation(0);
  EXPECT_EQ(pixel(6, 4), 0);
  EXPECT_EQ(pixel(30, 9), 0);
  EXPECT_EQ(pixel(31, 9), background(31, 9));
  EXPECT_EQ(pixel(5, 4), background(5, 4));
}

TEST_F(SavedImageTest, PressAndReleaseWithShiftedLabelPutTheLabelBack) {
  const Rect button{40, 20, 120, 52};
  clearScreen(1);
  // Draws the face before the label. The later calls pass false for the second flag, which leaves
  // the label in place for them to shift.
  drawButtonFace(button, 0, 8, 7, 15, true, true, false);
  for (int x = 60; x < 100; x += 3) setPixel(x, 35, 14);  // the label
  const std::vector<uint8_t> before = planesCopy();
  drawButtonFace(button, 0, 8, 7, 15, false, false, true);
  EXPECT_EQ(pixel(62, 37), 14);  // pressed: two pixels down and right
  drawButtonFace(button, 0, 8, 7, 15, true, false, true);
  EXPECT_EQ(planesCopy(), before);
  EXPECT_EQ(savedAreas.count, 0);
  EXPECT_TRUE(defaultWriteState());
}

TEST_F(SavedImageTest, FramesStayInsideTheirRectangle) {
  const Rect r{100, 100, 180, 150};
  using Frame = void (*)(const Rect&);
  // The lambdas fix the colour arguments so that four different signatures fit one pointer type.
  // The button has to stay last, because the checks after the loop read what it drew.
  const std::pair<const char*, Frame> frames[] = {
      {"ridge", [](const Rect& q) { drawRidgeFrame(q, 0, 8, 7, 15, true); }},
      {"sunken", [](const Rect& q) { drawSunkenPanel(q, 0, 8, 6, 15, true); }},
      {"grooved", [](const Rect& q) { drawGroovedPanel(q, 0, 8, 3, 15, true); }},
      {"button", [](const Rect& q) { drawButtonFace(q, 0, 8, 7, 15, true, true, false); }},
  };
  for (const auto& [name, draw] : frames) {
    SCOPED_TRACE(name);
    // None of the frames is given colour 1, so a pixel drawn outside the rectangle shows against
    // it.
    clearScreen(1);
    draw(r);
    EXPECT_TRUE(defaultWriteState());
    for (int y = 95; y < 156; ++y) {
      for (int x = 95; x < 186; ++x) {
        bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
        bool edge = inside && (x == r.left || x == r.right || y == r.top || y == r.bottom);
        if (!inside) {
          ASSERT_EQ(pixel(x, y), 1) << x << "," << y;
        } else if (edge) {
          ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
        }
      }
    }
  }
  // Light at the raised button's top left, shadow at its bottom right, face inside.
  EXPECT_EQ(pixel(101, 120), 15);
  EXPECT_EQ(pixel(179, 120), 8);
  EXPECT_EQ(pixel(140, 125), 7);
}
