/*
 * Checks the software-drawn mouse pointer: its picture and shape, the background it saves in video
 * memory at A000:F000, and the mouse readings it follows. Showing saves the bytes under the
 * pointer and then draws, hiding writes them back, and moving does both when the position has
 * changed. The pointer object is a global of the graphics code, set up anew by the PointerTest
 * fixture. A second fixture starts the machine without a mouse, where the same calls must leave
 * the screen alone.
 */
#include <string>

#include "gfx_fixture.h"
#include "graphics/screen_rect.h"
#include "platform/bios/mouse.h"

using namespace graphics;

namespace {

// A 20 x 16 pointer: a border of colour 0 (transparent for the arrow style)
// around rows of colours 9 and 12.
std::vector<uint8_t> pointerImage() {
  // Width 20 and height 16, high byte first.
  std::vector<uint8_t> b = {0, 20, 0, 16};
  for (int row = 0; row < 16; ++row) {
    const uint8_t inner = row % 2 ? 0xC0 : 0x90;
    // Three runs make up a row: 2 transparent, 14 coloured and 4 transparent pixels, 20 in all.
    // Even rows are colour 9 and odd rows 12.
    b.insert(b.end(), {0x00, 2, inner, 14, 0x00, 4});
  }
  return b;
}

}  // namespace

// Readies the global pointer with a known picture, hot spot (3, 4) and transparent colour 0. The
// base SetUp comes first because it starts the video, the heap and the mouse device that the later
// calls rely on.
class PointerTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    image = pointerImage();
    pointer.mouse.init();
    pointer.mouse.setPointerRange(0, 0, 639, 759);
    setPointerImage(pointer, {image.data(), uint16_t(image.size())});
    setPointerShape(pointer, kPointerSaveOffset, 3, 4, 0);
  }
  // The drawing area only: the save area below it is the pointer's own.
  std::vector<uint8_t> canvas() {
    std::vector<uint8_t> all;
    for (int p = 0; p < 4; ++p) {
      // 760 lines of 80 bytes end at 60800, below the save area at F000h = 61440, so a shown
      // pointer's saved background does not count as a change.
      std::vector<uint8_t> plane = vga().planeCopy(p, 0, 760 * 80);
      all.insert(all.end(), plane.begin(), plane.end());
    }
    return all;
  }
  // A member, so that the bytes handed to setPointerImage by address outlive SetUp.
  std::vector<uint8_t> image;
};

TEST_F(PointerTest, ShapeComesFromTheImageHeader) {
  ASSERT_EQ(pointer.mouse.present, 1);
  EXPECT_EQ(pointer.imageWidth, 20);
  EXPECT_EQ(pointer.imageHeight, 16);
  // 20 pixels starting at the last bit of a byte span 27 bits, hence 4 bytes a line.
  EXPECT_EQ(pointer.bytesPerRow, 4);
  EXPECT_EQ(pointer.saveArea.segment, 0xA000);
  EXPECT_EQ(pointer.saveArea.offset, 0xF000);
}

TEST_F(PointerTest, ShowAndHideLeaveTheScreenAsItWasAtEveryAlignment) {
  paintBackground(0, 120);
  const std::vector<uint8_t> before = canvas();
  // The picture's left edge is x - 3: x 3 starts on a byte boundary, x 10 on the last bit of byte
  // 0, and x 11 on the next boundary.
  for (uint16_t x : {3, 4, 9, 10, 11, 12, 13, 17, 600}) {
    SCOPED_TRACE("x " + std::to_string(x));
    pointer.mouse.setPosition(x, 50);
    showDrawnPointer(pointer);
    // The hot spot (3, 4) lies on the image's second transparent-free column.
    EXPECT_EQ(pixel(x - 3 + 2, 50 - 4), 9);
    EXPECT_NE(canvas(), before);
    // 4 bytes a line for 16 lines, packed from F000h in every plane.
    for (int p = 0; p < 4; ++p) {
      for (int line = 0; line < 16; ++line) {
        for (int j = 0; j < 4; ++j) {
          // savedAt is the plane offset of the first saved byte; for x 3 it is 46 * 80 = 3680. The
          // canvas copy holds 760 * 80 bytes a plane, so that is the step from plane to plane
          // here.
          ASSERT_EQ(vga().planeByte(p, 0xF000 + line * 4 + j),
                    before[p * 760 * 80 + pointer.savedAt + line * 80 + j]);
        }
      }
    }
    hideDrawnPointer(pointer);
    ASSERT_EQ(canvas(), before);
    EXPECT_TRUE(defaultWriteState());
  }
}

TEST_F(PointerTest, ArrowHotSpotPutsTheImageCornerAtTheOrigin) {
  clearScreen(5);
  pointer.mouse.setPosition(3, 4);
  showDrawnPointer(pointer);
  EXPECT_EQ(pointer.savedAt, 0);
  EXPECT_EQ(pixel(0, 0), 5);  // transparent border
  EXPECT_EQ(pixel(2, 0), 9);
  EXPECT_EQ(pixel(2, 1), 12);
  hideDrawnPointer(pointer);
}

TEST_F(PointerTest, MoveRedrawsOnlyWhenThePositionChanged) {
  clearScreen(5);
  pointer.mouse.setPosition(100, 100);
  showDrawnPointer(pointer);
  const uint16_t firstSave = pointer.savedAt;
  moveDrawnPointer(pointer);
  EXPECT_EQ(pointer.savedAt, firstSave);
  pointer.mouse.setPosition(200, 300);
  moveDrawnPointer(pointer);
  EXPECT_EQ(pointer.mouse.x, 200);
  EXPECT_EQ(pointer.mouse.y, 300);
  // The old place is (100 - 3 + 2, 100 - 4) and must have its background back; the new one is
  // found the same way at (199, 296).
  EXPECT_EQ(pixel(99, 96), 5);
  EXPECT_EQ(pixel(199, 296), 9);
  hideDrawnPointer(pointer);
  EXPECT_EQ(pixel(199, 296), 5);
}

// A damaged resource file can give any header; a save area that does not
// hold the background would be written past F000h + 4096 into the screen.
TEST_F(PointerTest, APictureTooBigForTheSaveAreaIsNotDrawn) {
  // The limits agree with width / 8 + 2 bytes a line in 4096 bytes. A width of 640 takes 82, so 49
  // lines need 4018 and 50 need 4100. A width of 7 takes 2, so 2048 lines fill the area exactly.
  const struct {
    uint16_t width, height;
    bool kept;
  } cases[] = {{20, 16, true},          {640, 49, true}, {640, 50, false},
               {0xFFFF, 0xFFFF, false}, {7, 2048, true}, {7, 2049, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::vector<uint8_t> big = pointerImage();
    big[0] = uint8_t(c.width >> 8);
    big[1] = uint8_t(c.width);
    big[2] = uint8_t(c.height >> 8);
    big[3] = uint8_t(c.height);
    setPointerImage(pointer, {big.data(), uint16_t(big.size())});
    setPointerShape(pointer, kPointerSaveOffset, 3, 4, 0);
    // A refused picture leaves height 0, and showing or hiding the pointer then changes nothing.
    EXPECT_EQ(pointer.imageHeight, c.kept ? c.height : 0);
    // Only the header was altered and the runs are still those of the small picture, so accepted
    // sizes are checked without drawing.
    if (c.kept) continue;
    paintBackground(0, 120);
    const std::vector<uint8_t> before = canvas();
    pointer.mouse.setPosition(300, 200);
    showDrawnPointer(pointer);
    EXPECT_EQ(canvas(), before);
    hideDrawnPointer(pointer);
    EXPECT_EQ(canvas(), before);
  }
}

TEST_F(PointerTest, ReadPositionClampsToThePointerRange) {
  machine::pointerRange = {14, 15, 607, 449};
  // Each axis is clamped on its own and the limits belong to the range: (630, 10) reads as (607,
  // 15), while (14, 449) comes back unchanged.
  const struct {
    uint16_t x, y, wantX, wantY;
  } cases[] = {{5, 200, 14, 200}, {630, 10, 607, 15}, {300, 470, 300, 449}, {14, 449, 14, 449}};
  for (const auto& c : cases) {
    pointer.mouse.setPosition(c.x, c.y);
    uint16_t x = 0, y = 0;
    ASSERT_TRUE(pointer.mouse.readPosition(x, y));
    EXPECT_EQ(x, c.wantX);
    EXPECT_EQ(y, c.wantY);
  }
}

TEST_F(PointerTest, ButtonSelectors) {
  // hostButton numbers the right button 1 and the left 0, whereas buttonDown takes selectors; 10h
  // also answers while the right button is held.
  pc().mouse().hostButton(1, true);
  EXPECT_TRUE(pointer.mouse.buttonDown(machine::kRightButton));
  EXPECT_TRUE(pointer.mouse.buttonDown(0x10));
  EXPECT_FALSE(pointer.mouse.buttonDown(machine::kLeftButton));
  pc().mouse().hostButton(1, false);
  pc().mouse().hostButton(0, true);
  EXPECT_TRUE(pointer.mouse.buttonDown(machine::kLeftButton));
  EXPECT_FALSE(pointer.mouse.buttonDown(machine::kRightButton));
}

TEST(ScreenRect, LabelButtonsAndTheStrictPointTest) {
  Rect r;
  labelButtonRect(5, 3, 4, r);
  EXPECT_EQ(r, (Rect{29, 31, 65, 64}));
  setRect(10, 20, 30, 40, r);
  // Inside means strictly between the edges: with left 10 and right 30, x 11 and 29 count but 10
  // and 30 do not. A rectangle of one point therefore contains nothing, not even its own corner.
  const struct {
    uint16_t x, y;
    bool inside;
  } cases[] = {{11, 21, true},  {29, 39, true},  {10, 25, false}, {30, 25, false},
               {15, 20, false}, {15, 40, false}, {0, 0, false},   {65535, 25, false}};
  for (const auto& c : cases) EXPECT_EQ(pointInRect(c.x, c.y, r), c.inside) << c.x << "," << c.y;
  setRect(0, 0, 0, 0, r);
  EXPECT_FALSE(pointInRect(0, 0, r));
}

class NoMouseTest : public GfxTest {
 protected:
  NoMouseTest() : GfxTest(noMouse()) {}
  // Static because it runs before the base class is constructed, when no member could be used yet.
  static platform::PcConfig noMouse() {
    platform::PcConfig c;
    c.mouse = false;
    return c;
  }
};

TEST_F(NoMouseTest, NothingIsDrawnAndTheRangeIsStillKept) {
  pointer.mouse.init();
  EXPECT_EQ(pointer.mouse.present, 0);
  auto image = pointerImage();
  setPointerImage(pointer, {image.data(), uint16_t(image.size())});
  setPointerShape(pointer, kPointerSaveOffset, 3, 4, 0);
  EXPECT_EQ(pointer.bytesPerRow, 0);
  pointer.mouse.setPointerRange(1, 2, 3, 4);
  EXPECT_EQ(machine::pointerRange.x2, 3);
  EXPECT_EQ(machine::pointerRange.y2, 4);
  // Marker values: a failed read must leave the caller's x as it was.
  uint16_t x = 77, y = 88;
  EXPECT_FALSE(pointer.mouse.readPosition(x, y));
  EXPECT_EQ(x, 77);
  EXPECT_FALSE(pointer.mouse.buttonDown(machine::kLeftButton));
  paintBackground(0, 50);
  // All of plane memory is compared, save area included, since without a mouse nothing may be
  // saved either.
  const std::vector<uint8_t> before = planesCopy();
  showDrawnPointer(pointer);
  moveDrawnPointer(pointer);
  hideDrawnPointer(pointer);
  EXPECT_EQ(planesCopy(), before);
  EXPECT_TRUE(defaultWriteState());
}
