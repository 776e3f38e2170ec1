/*
 * Drives panning, blanking and palette loading, then reads the effect back from the emulated VGA
 * as registers, plane bytes and rendered pictures. The palette tables, panX and panY are globals,
 * so calls pass state on to one another. The fixture supplies a fresh machine and runs
 * initDisplayControl before the test body.
 */
#include "gfx_fixture.h"

using namespace graphics;

TEST_F(GfxTest, PanningSetsStartAddressAndPixelPanning) {
  const struct {
    uint16_t x, y;
    uint16_t start;
    uint8_t panning;
  } cases[] = {{0, 280, 280 * 80, 0}, {0, 0, 0, 0}, {12, 0, 1, 4}};
  // With 80 bytes a line, x 12 splits into start byte 12 / 8 = 1 and a pixel shift of 12 % 8 = 4.
  for (const auto& c : cases) {
    panDisplay(c.x, c.y, 80);
    EXPECT_EQ(panX, c.x);
    EXPECT_EQ(panY, c.y);
    EXPECT_EQ(vga().crtc(platform::kCrtcStartHigh) << 8 | vga().crtc(platform::kCrtcStartLow),
              c.start);
    EXPECT_EQ(vga().crtc(platform::kCrtcPresetRowScan) & 0x1F, 0);
    EXPECT_EQ(vga().ac(platform::kAcPixelPanning) & 0x0F, c.panning);
  }
  panDisplay(0, 280, 80);
  EXPECT_EQ(vga().displayStartLine(), 280);
}

TEST_F(GfxTest, HiddenDisplayIsBlackWithMemoryIntact) {
  setPaletteRegisters(menuPalette);
  clearScreen(15);
  platform::Picture shown, hidden, again;
  vga().render(shown);
  const std::vector<uint8_t> before = planesCopy();
  hideDisplay();
  vga().render(hidden);
  EXPECT_EQ(planesCopy(), before);
  for (size_t i = 0; i < hidden.pixels.size(); i += 997) ASSERT_EQ(hidden.pixels[i], 0u) << i;
  showDisplay();
  vga().render(again);
  EXPECT_EQ(again.pixels, shown.pixels);
  // Without this, two black pictures would also pass as equal.
  EXPECT_NE(shown.pixels[0], 0u);
}

TEST_F(GfxTest, PaletteTablesReachThePaletteRegisters) {
  const struct {
    const PaletteTable* table;
    uint8_t colour6, colour10, colour2;
  } cases[] = {{&standardPalette, 0x14, 0x3A, 0x02},
               {&menuPalette, 0x27, 0x27, 0x02},
               {&openingPalette, 0x00, 0x3A, 0x3F}};
  // The copy the BIOS reads goes back to the heap after each load.
  const uint32_t heapFree = runtime::heapMaxAvail();
  for (const auto& c : cases) {
    setPaletteRegisters(*c.table);
    EXPECT_EQ(runtime::heapMaxAvail(), heapFree);
    EXPECT_EQ(vga().ac(6), c.colour6);
    EXPECT_EQ(vga().ac(10), c.colour10);
    EXPECT_EQ(vga().ac(2), c.colour2);
    EXPECT_EQ(vga().ac(platform::kAcOverscan), 0);
  }
  // The table is changed in place and takes effect at the next load; initDisplayControl puts entry
  // 6 back.
  menuPalette[6] = kMenuTwoColour6;
  setPaletteRegisters(menuPalette);
  EXPECT_EQ(vga().ac(6), 0x03);
  initDisplayControl();
  EXPECT_EQ(menuPalette[6], kMenuOneColour6);
}
