// The picture: planes through palette, DAC, plane enable and panning; text
// modes with attributes, blink and cursor; when the picture counts as changed.
#include <gtest/gtest.h>

#include "common/bios_data_layout.h"
#include "platform/bios/mouse.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "platform/vga/rom_font.h"
#include "platform/vga/vga.h"

using namespace platform;

namespace {

class VgaRender : public ::testing::Test {
 protected:
  std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
  Pc pc{*image};
  Picture picture;

  void int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc.interrupt(0x10, r);
  }
  // Puts colour c at pixel (x, y) of the canvas, straight into the planes.
  void pixel(int x, int y, uint8_t c) {
    uint16_t at = uint16_t(y * 80 + x / 8);
    for (int p = 0; p < 4; ++p) {
      uint8_t bit = uint8_t(0x80 >> (x % 8));
      uint8_t b = pc.vga().planeByte(p, at);
      pc.vga().setPlaneByte(p, at, (c >> p) & 1 ? (b | bit) : (b & ~bit));
    }
    pc.vga().markChanged();
  }
  uint32_t shown(int x, int y) {
    pc.vga().render(picture);
    return picture.pixels[size_t(y) * picture.width + x];
  }
  void setTicks(uint32_t t) { pc.poke16(bda::kSegment, bda::kTicksLow, uint16_t(t)); }
};

TEST_F(VgaRender, PlanarColoursThroughPaletteDacAndPlaneEnable) {
  int10(0x0012);
  pixel(5, 7, 10);
  pc.vga().render(picture);
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 480);
  EXPECT_EQ(shown(5, 7), 0x55FF55u);  // palette 3Ah: light green
  EXPECT_EQ(shown(4, 7), 0x000000u);
  int10(0x1000, 0x270A);  // palette register 10 = 27h
  EXPECT_EQ(shown(5, 7), 0xFFAAAAu);
  int10(0x1010, 0x0027, 0x0000, 0x3F00);  // DAC 27h = pure red
  EXPECT_EQ(shown(5, 7), 0xFF0000u);

  uint64_t before = pc.vga().displayGeneration();
  int10(0x1000, 0x0012);  // hidden: everything shows palette register 0
  EXPECT_NE(pc.vga().displayGeneration(), before);
  EXPECT_EQ(shown(5, 7), 0x000000u);
  EXPECT_EQ(pc.vga().planeByte(1, 7 * 80), 0x04);  // the drawing is intact
  int10(0x1000, 0x0F12);
  EXPECT_EQ(shown(5, 7), 0xFF0000u);
}

TEST_F(VgaRender, StartAddressAndPixelPanning) {
  int10(0x0012);
  pixel(0, 280, 1);
  pixel(12, 0, 4);
  pixel(11, 0, 2);
  // Start address 280 x 80 through CRTC 0Ch/0Dh, as 16-bit OUTs.
  uint16_t start = 280 * 80;
  pc.out16(0x3D4, uint16_t(0x0C | (start & 0xFF00)));
  pc.out16(0x3D4, uint16_t(0x0D | (start & 0xFF) << 8));
  EXPECT_EQ(pc.vga().displayStartLine(), 280);
  EXPECT_EQ(shown(0, 0), 0x0000AAu);
  // Start address 1 with pixel panning 4: the picture starts at pixel 12.
  pc.out16(0x3D4, 0x000C);
  pc.out16(0x3D4, 0x010D);
  pc.in8(0x3DA);
  pc.out8(0x3C0, 0x33);
  pc.out8(0x3C0, 4);
  EXPECT_EQ(shown(0, 0), 0xAA0000u);
  EXPECT_EQ(shown(639, 0), 0x000000u);
  // Index without bit 5: the attribute controller shows only the overscan.
  pc.in8(0x3DA);
  pc.out8(0x3C0, 0x13);
  EXPECT_EQ(shown(0, 0), 0x000000u);
}

TEST_F(VgaRender, TextCellsBlinkAndCursor) {
  // 'A' yellow on blue, blinking, at the top-left cell; the cursor in cell 1.
  pc.poke16(0xB800, 0, 0x9E41);
  int10(0x0200, 0, 0, 0x0001);
  int glyphRow = 0, bit = 0;
  for (int r = 0; r < 16 && !glyphRow; ++r)
    for (int b = 0; b < 8; ++b)
      if (kRomFont8x16['A' * 16 + r] & (0x80 >> b)) {
        glyphRow = r;
        bit = b;
        break;
      }
  ASSERT_NE(glyphRow, 0);
  setTicks(0);
  pc.vga().render(picture);
  EXPECT_EQ(picture.width, 720);
  EXPECT_EQ(picture.height, 400);
  EXPECT_EQ(shown(bit, glyphRow), 0xFFFF55u);
  EXPECT_EQ(shown(0, 0), 0x0000AAu);
  EXPECT_EQ(shown(9 + 3, 14), 0xAAAAAAu);  // cursor lines 13-14 of cell 1
  EXPECT_EQ(shown(9 + 3, 12), 0x000000u);

  setTicks(4);  // cursor off, text still shown
  EXPECT_EQ(shown(9 + 3, 14), 0x000000u);
  EXPECT_EQ(shown(bit, glyphRow), 0xFFFF55u);
  setTicks(8);  // blinking text hidden
  EXPECT_EQ(shown(bit, glyphRow), 0x0000AAu);
  int10(0x1003, 0x0000);  // intensity: bit 7 is a bright background
  EXPECT_EQ(shown(bit, glyphRow), 0xFFFF55u);
  EXPECT_EQ(shown(0, 0), 0x5555FFu);
}

TEST_F(VgaRender, LineDrawingFillsTheNinthColumn) {
  pc.poke16(0xB800, 0, 0x07C4);  // a horizontal line
  pc.poke16(0xB800, 2, 0x07C4);
  int line = -1;
  for (int r = 0; r < 16; ++r)
    if (kRomFont8x16[0xC4 * 16 + r] == 0xFF) line = r;
  ASSERT_GE(line, 0);
  EXPECT_EQ(shown(8, line), 0xAAAAAAu);
  pc.poke16(0xB800, 0, 0x0741);  // not a line character
  EXPECT_EQ(shown(8, line), 0x000000u);
}

TEST_F(VgaRender, GenerationFollowsTextMemoryAndBlinkPhase) {
  setTicks(0);
  uint64_t g0 = pc.vga().displayGeneration();
  EXPECT_EQ(pc.vga().displayGeneration(), g0);  // nothing changed
  pc.poke8(0xB800, 160, 'X');                   // plain memory, written by anyone
  uint64_t g1 = pc.vga().displayGeneration();
  EXPECT_NE(g1, g0);
  setTicks(1);
  EXPECT_EQ(pc.vga().displayGeneration(), g1);
  setTicks(4);
  EXPECT_NE(pc.vga().displayGeneration(), g1);

  int10(0x0012);
  uint64_t g2 = pc.vga().displayGeneration();
  pc.write8(0xA0000, 0xFF);
  EXPECT_NE(pc.vga().displayGeneration(), g2);
}

TEST_F(VgaRender, NextBlinkPhaseIsWhereTheGenerationMoves) {
  const struct {
    const char* what;
    bool cursor, blink;
    uint32_t ticks, next;
  } cases[] = {
      {"the cursor's phase, 4 ticks", true, true, 0, 4},
      {"the cursor's phase from within", true, false, 7, 1},
      {"blinking characters alone, 8 ticks", false, true, 3, 5},
      {"nothing blinks", false, false, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int10(0x0003);
    int10(0x0100, 0, c.cursor ? 0x0D0E : 0x2000);
    int10(0x1003, c.blink ? 1 : 0);
    setTicks(c.ticks);
    ASSERT_EQ(pc.vga().ticksToNextBlinkPhase(), c.next);
    if (c.next == 0) continue;
    uint64_t g = pc.vga().displayGeneration();
    setTicks(c.ticks + c.next - 1);
    EXPECT_EQ(pc.vga().displayGeneration(), g) << "no phase before it";
    setTicks(c.ticks + c.next);
    EXPECT_NE(pc.vga().displayGeneration(), g) << "the phase on it";
  }
  int10(0x0012);
  EXPECT_EQ(pc.vga().ticksToNextBlinkPhase(), 0u);
}

}  // namespace

// The mouse driver's software text cursor is drawn into the cell under the
// pointer: the cell's word through the screen mask, then the cursor mask.
TEST(TextPicture, DriverTextCursorInvertsTheCellUnderThePointer) {
  auto image = platform::PcImage::anonymous(platform::PcConfig{});
  platform::Pc pc(*image);
  platform::Regs r;
  r.ax = 0x0003;
  pc.interrupt(0x10, r);
  r = platform::Regs{};
  r.ax = 0x0000;
  pc.interrupt(0x33, r);
  platform::Picture hidden, shown;
  pc.vga().render(hidden);
  r = platform::Regs{};
  r.ax = 0x0001;  // show the driver's cursor
  pc.interrupt(0x33, r);
  pc.vga().render(shown);
  int cx = pc.mouse().x() / 8, cy = pc.mouse().y() / 8;
  // The default masks turn a blank grey-on-black cell into its inverse.
  size_t at = size_t(cy * 16 + 8) * size_t(shown.width) + size_t(cx * 9 + 4);
  EXPECT_NE(shown.pixels[at], hidden.pixels[at]);
  size_t elsewhere = size_t(2 * 16 + 8) * size_t(shown.width) + 4;
  EXPECT_EQ(shown.pixels[elsewhere], hidden.pixels[elsewhere]);
}
