#include "graphics/text.h"

#include <string>

#include "common/bios_data_layout.h"
#include "gfx_fixture.h"

using namespace graphics;

namespace {

// Glyph c, line k: a byte that differs between characters and lines.
std::vector<uint8_t> testFont(uint16_t height) {
  std::vector<uint8_t> font(256u * height);
  for (int c = 0; c < 256; ++c) {
    for (int k = 0; k < height; ++k) font[c * height + k] = uint8_t(c * 37 + k * 11 + 1);
  }
  return font;
}

}  // namespace

class TextTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    font = testFont(19);
    useScreenFont(font.data(), 19);
  }

  // Checks cell (column, row) against glyph c in colours fg on bg.
  void expectCell(int column, int row, uint8_t c, uint8_t fg, uint8_t bg) {
    for (int k = 0; k < 19; ++k) {
      uint8_t bits = font[c * 19 + k];
      for (int b = 0; b < 8; ++b) {
        int x = (column - 1) * 8 + b, y = (row - 1) * 19 + k;
        ASSERT_EQ(pixel(x, y), (bits & (0x80 >> b)) ? fg : bg)
            << "cell " << column << "," << row << " pixel " << x << "," << y;
      }
    }
  }

  std::vector<uint8_t> font;
};

TEST_F(TextTest, MarkersHighlightTheNextCharacterAndTakeNoCell) {
  const struct {
    std::string text;
    std::string cells;  // h: highlighted, f: foreground
    std::string chars;
  } cases[] = {
      {"@1 Upper", "hffffff", "1 Upper"},
      {"@F@8", "hh", "F8"},
      {"@@x", "hf", "@x"},
      {"ab@", "ff", "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    clearScreen(2);
    drawText(3, 2, 1, 14, 12, c.text);
    for (size_t i = 0; i < c.cells.size(); ++i) {
      expectCell(3 + int(i), 2, uint8_t(c.chars[i]), c.cells[i] == 'h' ? 12 : 14, 1);
    }
    // Nothing after the last cell.
    EXPECT_EQ(pixel((2 + int(c.cells.size())) * 8, 19), 2);
    EXPECT_TRUE(defaultWriteState());
  }
}

TEST_F(TextTest, CellsAreOpaqueAndPlacedOnTheGrid) {
  paintBackground(440, 480);
  drawText(80, 25, 3, 15, 15, std::string("\xDB"));
  drawText(80, 25, 3, 15, 15, std::string("\xDB"));
  expectCell(80, 25, 0xDB, 15, 3);
  // Lines 456 to 474, pixels 632 to 639: the neighbours keep their colours.
  EXPECT_EQ(pixel(631, 460), (631 * 7 + 460 * 3 + 631 / 5) % 16);
  EXPECT_EQ(pixel(635, 455), (635 * 7 + 455 * 3 + 635 / 5) % 16);
  EXPECT_EQ(pixel(635, 475), (635 * 7 + 475 * 3 + 635 / 5) % 16);
}

TEST_F(TextTest, EmptyTextDrawsNothing) {
  paintBackground(0, 20);
  const std::vector<uint8_t> before = planesCopy();
  drawText(1, 1, 0, 15, 12, CountedString<10>(""));
  EXPECT_EQ(planesCopy(), before);
  EXPECT_TRUE(defaultWriteState());
}

TEST_F(TextTest, FontSelectionSetsHeightRowsAndTheBiosVector) {
  EXPECT_EQ(currentFontHeight(), 19);
  EXPECT_EQ(machine::textRows, 25);
  useRomFont(16);
  EXPECT_EQ(currentFontHeight(), 16);
  // Row 2 of the 16-line grid is lines 16 to 31, drawn from the ROM glyph
  // that vector 43h now names.
  clearScreen(0);
  drawText(1, 2, 2, 15, 15, std::string("A"));
  const uint16_t off = machine::peekW(0, 0x10C), seg = machine::peekW(0, 0x10E);
  EXPECT_EQ(machine::peekW(bda::kSegment, bda::kCharHeight), 16);
  for (int k = 0; k < 16; ++k) {
    uint8_t bits = machine::peekB(seg, uint16_t(off + 'A' * 16 + k));
    for (int b = 0; b < 8; ++b) {
      ASSERT_EQ(pixel(b, 16 + k), (bits & (0x80 >> b)) ? 15 : 2) << b << "," << k;
    }
  }
  EXPECT_EQ(pixel(0, 15), 0);
  EXPECT_EQ(pixel(0, 32), 0);
  useScreenFont(font.data(), 19);
  EXPECT_EQ(currentFontHeight(), 19);
  EXPECT_EQ(machine::textRows, 25);

  // A font already in conventional memory is used where it lies.
  uint8_t* inMemory = pc().memory() + 0x30000;
  std::copy(font.begin(), font.end(), inMemory);
  useScreenFont(inMemory, 19);
  EXPECT_EQ(machine::peekW(0, 0x10C) + machine::peekW(0, 0x10E) * 16, 0x30000);
  // A font block that was never loaded changes nothing.
  useScreenFont(nullptr, 19);
  EXPECT_EQ(machine::peekW(0, 0x10C) + machine::peekW(0, 0x10E) * 16, 0x30000);
}
