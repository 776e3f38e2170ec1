// The video BIOS as the program relies on it: modes and the BIOS data area,
// fonts, adapter identification, palette and grey-scale summing, scrolling.
#include "platform/vga/video_bios.h"

#include <gtest/gtest.h>

#include "common/bios_data_layout.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "platform/vga/rom_font.h"
#include "platform/vga/vga.h"

using namespace platform;

namespace {

// Drives the video BIOS through interrupt 10h on a newly built Pc and checks the result in the
// returned registers, the BIOS data area and the adapter's own planes, DAC and registers. Every
// test makes its own images, so nothing passes from one test to the next. Within a test the calls
// build on each other: later expectations rely on the mode, font or flags that earlier calls left
// behind. Calls that take a pointer in ES fill a Regs by hand, because the helper here sets only
// AX, BX, CX and DX.
Regs int10(Pc& pc, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  pc.interrupt(0x10, r);
  return r;
}

// The adapter must be in the config before the image is made, since a Pc is constructed from the
// image alone.
std::unique_ptr<PcImage> imageFor(Adapter adapter, bool mono = false) {
  PcConfig config;
  config.adapter = adapter;
  config.monoDisplay = mono;
  return PcImage::anonymous(config);
}

TEST(VideoBios, ModeSetsRecordTheModeInTheDataArea) {
  struct {
    uint8_t mode;
    uint16_t columns, crtcPort, charHeight;
    uint8_t rowsLess1;
    uint32_t textBase;  // 0 for a planar mode
  } cases[] = {
      {0x03, 80, 0x3D4, 16, 24, 0xB8000},
      {0x07, 80, 0x3B4, 14, 24, 0xB0000},
      {0x12, 80, 0x3D4, 16, 29, 0},
  };
  for (auto& c : cases) {
    auto image = PcImage::anonymous(PcConfig{});
    Pc pc(*image);
    // Marks are planted in plane 1, both text buffers and the cursor position. After the mode set
    // they tell cleared memory from memory left alone; without them a zero could simply be the
    // starting state.
    pc.vga().setPlaneByte(1, 100, 0x55);
    pc.poke16(0xB800, 10, 0x1E41);
    pc.poke16(0xB000, 10, 0x1E41);
    pc.poke16(bda::kSegment, bda::cursorPosition(0), 0x0305);
    int10(pc, c.mode);
    // The cast makes the trace print a number; a uint8_t would be streamed as a character.
    SCOPED_TRACE(int(c.mode));
    EXPECT_EQ(pc.peek8(bda::kSegment, bda::kVideoMode), c.mode);
    EXPECT_EQ(pc.peek16(bda::kSegment, bda::kColumns), c.columns);
    EXPECT_EQ(pc.peek16(bda::kSegment, bda::kCrtcPort), c.crtcPort);
    EXPECT_EQ(pc.peek16(bda::kSegment, bda::kCharHeight), c.charHeight);
    EXPECT_EQ(pc.peek8(bda::kSegment, bda::kRowsLess1), c.rowsLess1);
    EXPECT_EQ(pc.peek16(bda::kSegment, bda::cursorPosition(0)), 0);
    EXPECT_EQ(pc.peek16(bda::kSegment, bda::kPageStart), 0);
    Regs r = int10(pc, 0x0F00);
    EXPECT_EQ(r.al(), c.mode);
    EXPECT_EQ(r.ah(), c.columns);
    EXPECT_EQ(r.bh(), 0);
    EXPECT_EQ(pc.vga().textMode(), c.textBase != 0);
    if (c.textBase) {
      // A text mode fills its own buffer with spaces in attribute 07h, so the planted 1E41h reads
      // 0720h, while the planes keep their 55h.
      EXPECT_EQ(pc.read16(c.textBase + 10), 0x0720);
      EXPECT_EQ(pc.vga().planeByte(1, 100), 0x55);
    } else {
      EXPECT_EQ(pc.vga().planeByte(1, 100), 0);
      EXPECT_EQ(pc.read16(0xB8000 + 10), 0x1E41);  // text memory is not the planes
    }
  }
}

TEST(VideoBios, KeepMemoryBitAndUnknownModes) {
  auto image = PcImage::anonymous(PcConfig{});
  Pc pc(*image);
  pc.poke16(0xB800, 0, 0x1E41);
  // AL=83h is mode 3 with bit 7 set. The text survives, and function 0Fh reports the bit together
  // with the mode.
  int10(pc, 0x0083);
  EXPECT_EQ(pc.peek16(0xB800, 0), 0x1E41);
  EXPECT_EQ(int10(pc, 0x0F00).al(), 0x83);
  // Mode 12h without bit 7 comes first, so that the byte planted next meets only the mode set that
  // should keep it.
  int10(pc, 0x0012);
  pc.vga().setPlaneByte(0, 5, 0x0F);
  int10(pc, 0x0092);
  EXPECT_EQ(pc.vga().planeByte(0, 5), 0x0F);
  int10(pc, 0x0055);  // no such mode: nothing changes
  EXPECT_EQ(int10(pc, 0x0F00).al(), 0x92);
}

TEST(VideoBios, PowerOnAndResume) {
  // No mode is set here: constructing the Pc must already leave an MDA in mode 7 with its CRTC at
  // 3B4h.
  auto mda = imageFor(Adapter::Mda);
  Pc mono(*mda);
  EXPECT_EQ(int10(mono, 0x0F00).al(), 7);
  EXPECT_EQ(mono.peek16(bda::kSegment, bda::kCrtcPort), 0x3B4);

  auto image = PcImage::anonymous(PcConfig{});
  {
    // The inner scope destroys the first Pc before the second is constructed, so whatever the
    // second one shows has to come from the image.
    Pc first(*image);
    EXPECT_EQ(int10(first, 0x0F00).al(), 3);
    EXPECT_EQ(first.peek16(bda::kSegment, bda::kCursorShape), 0x0607);
    first.poke16(0xB800, 0, 0x4F58);
    int10(first, 0x0200, 0, 0, 0x0A14);
    int10(first, 0x1003, 0x0000);  // intensity instead of blink
  }
  // A second process on the same image keeps the text screen and cursor.
  Pc second(*image);
  EXPECT_EQ(second.peek16(0xB800, 0), 0x4F58);
  // DX=0A14h was row 10, column 20, so the cursor address is 820 (0334h), read as 03h and 34h from
  // the two CRTC registers.
  EXPECT_EQ(second.vga().crtc(kCrtcCursorHigh) << 8 | second.vga().crtc(kCrtcCursorLow),
            10 * 80 + 20);
  EXPECT_EQ(second.vga().ac(kAcModeControl) & 0x08, 0);
  EXPECT_TRUE(second.vga().textMode());
  EXPECT_EQ(second.vga().crtc(kCrtcMaxScanLine), 15);
}

TEST(VideoBios, AdapterIdentification) {
  struct {
    Adapter adapter;
    bool mono;
    uint16_t egaCx;  // FFFFh: no EGA-class BIOS
    uint8_t egaBh, egaBl;
    uint8_t dccAl, dccBl;
  } cases[] = {
      {Adapter::Vga, false, 0x0009, 0, 3, 0x1A, 0x08},
      {Adapter::Vga, true, 0x0009, 1, 3, 0x1A, 0x07},
      {Adapter::Ega, false, 0x0009, 0, 3, 0x00, 0xFF},
      {Adapter::Ega64k, false, 0x0009, 0, 0, 0x00, 0xFF},
      {Adapter::Cga, false, 0xFFFF, 0xFF, 0x10, 0x00, 0xFF},
      {Adapter::Mda, false, 0xFFFF, 0xFF, 0x10, 0x00, 0xFF},
  };
  for (auto& c : cases) {
    // Doubling the adapter and adding the display flag gives the two VGA rows different trace
    // numbers.
    SCOPED_TRACE(int(c.adapter) * 2 + c.mono);
    auto image = imageFor(c.adapter, c.mono);
    Pc pc(*image);
    // BL=10h asks for the EGA information. BH and CX go in as FFh and FFFFh, so the CGA and MDA
    // rows can show that all three registers come back untouched.
    Regs ega = int10(pc, 0x1200, 0xFF10, 0xFFFF);
    EXPECT_EQ(ega.cx, c.egaCx);
    EXPECT_EQ(ega.bh(), c.egaBh);
    EXPECT_EQ(ega.bl(), c.egaBl);
    // AL=1Ah on return means the display combination call is supported. The adapters without it
    // answer AL=0 and leave the FFh in BL.
    Regs dcc = int10(pc, 0x1A00, 0x00FF);
    EXPECT_EQ(dcc.al(), c.dccAl);
    EXPECT_EQ(dcc.bl(), c.dccBl);
  }
}

TEST(VideoBios, GraphicsFontsAndFontInformation) {
  auto image = PcImage::anonymous(PcConfig{});
  Pc pc(*image);
  int10(pc, 0x0012);
  // Mode 12h comes with the 8x16 ROM font.
  EXPECT_EQ(pc.vector(0x43), (FarPtr{kRomFont8x16Offset, kBiosSegment}));
  EXPECT_EQ(pc.read8(linearAddress(kBiosSegment, kRomFont8x16Offset) + 'A' * 16 + 5),
            kRomFont8x16['A' * 16 + 5]);

  // A user font of 19 lines, 25 rows.
  Regs r;
  r.ax = 0x1121;
  r.es = 0x2000;
  r.bp = 0x0100;
  r.cx = 19;
  r.bx = 0;
  r.dx = 25;
  pc.interrupt(0x10, r);
  // 10Ch is the slot of vector 43h in the interrupt table (43h x 4). FarPtr takes the offset first
  // and the segment second.
  EXPECT_EQ(pc.readFar(0x10C), (FarPtr{0x0100, 0x2000}));
  EXPECT_EQ(pc.peek16(bda::kSegment, bda::kCharHeight), 19);
  // The data area holds the row count less one, so 25 rows read back as 24.
  EXPECT_EQ(pc.peek8(bda::kSegment, bda::kRowsLess1), 24);
  Regs info = int10(pc, 0x1130, 0x0100);
  EXPECT_EQ(info.es, 0x2000);
  EXPECT_EQ(info.bp, 0x0100);
  EXPECT_EQ(info.cx, 19);
  EXPECT_EQ(info.dl(), 24);

  struct {
    uint16_t ax;
    uint8_t dl;
    uint16_t offset, height;
    uint8_t rowsLess1;
  } roms[] = {
      {0x1122, 34, kRomFont8x14Offset, 14, 33},
      {0x1123, 60, kRomFont8x8Offset, 8, 59},
      {0x1124, 30, kRomFont8x16Offset, 16, 29},
  };
  for (auto& c : roms) {
    // BL=0 takes the row count from DL, for example 34 rows for the 14-line font, stored as 33.
    int10(pc, c.ax, 0, 0, c.dl);
    Regs i = int10(pc, 0x1130, 0x0100);
    EXPECT_EQ((FarPtr{i.bp, i.es}), (FarPtr{c.offset, kBiosSegment})) << c.ax;
    EXPECT_EQ(i.cx, c.height);
    EXPECT_EQ(i.dl(), c.rowsLess1);
  }
  // BL=2 means 25 rows whatever DL says.
  int10(pc, 0x1124, 0x0002, 0, 99);
  EXPECT_EQ(pc.peek8(bda::kSegment, bda::kRowsLess1), 24);

  // ROM tables by BH, and vector 1Fh at the upper half of the 8x8 font.
  EXPECT_EQ(int10(pc, 0x1130, 0x0200).bp, kRomFont8x14Offset);
  EXPECT_EQ(int10(pc, 0x1130, 0x0300).bp, kRomFont8x8Offset);
  // BH=4 asks for the upper 128 characters; at 8 bytes each they begin 400h into the font.
  EXPECT_EQ(int10(pc, 0x1130, 0x0400).bp, kRomFont8x8Offset + 0x400);
  EXPECT_EQ(int10(pc, 0x1130, 0x0600).bp, kRomFont8x16Offset);
  EXPECT_EQ(int10(pc, 0x1130, 0x0000).bp, kRomFont8x8UpperOffset);
}

TEST(VideoBios, GreyScaleSumming) {
  auto image = PcImage::anonymous(PcConfig{});
  Pc pc(*image);
  uint8_t r, g, b;
  // Summing on: kept in 0040:0089 bit 1, answered with AL=12h.
  EXPECT_EQ(int10(pc, 0x1200, 0x0033).al(), 0x12);
  EXPECT_EQ(pc.peek8(bda::kSegment, bda::kVgaFlags) & 0x02, 0x02);
  // Later DAC loads and mode sets are summed.
  int10(pc, 0x1010, 0x0005, (10 << 8) | 20, 40 << 8);  // R 40, G 10, B 20
  pc.vga().dac(5, r, g, b);
  EXPECT_EQ(r, greyOf(40, 10, 20));
  EXPECT_EQ(r, 20);  // (1200 + 590 + 220 + 50) / 100
  EXPECT_EQ(g, r);
  EXPECT_EQ(b, r);
  int10(pc, 0x0012);
  pc.vga().dac(0x3C, r, g, b);  // light red 63, 21, 21
  EXPECT_EQ(r, greyOf(63, 21, 21));
  EXPECT_EQ(b, r);

  // Summing off: new loads keep their colour; 101Bh greys a range now.
  int10(pc, 0x1201, 0x0033);
  EXPECT_EQ(pc.peek8(bda::kSegment, bda::kVgaFlags) & 0x02, 0);
  // Switching summing off cannot bring colours back from greys already in the DAC, so the mode is
  // set again to reload the defaults before 3Ch is checked.
  int10(pc, 0x0012);
  pc.vga().dac(0x3C, r, g, b);
  EXPECT_EQ(r, 63);
  EXPECT_EQ(g, 21);
  // BX is the first DAC register and CX the count, so 3Ch and 3Dh turn grey and 3Eh is the first
  // one past the range.
  int10(pc, 0x101B, 0x003C, 2);
  pc.vga().dac(0x3C, r, g, b);
  EXPECT_EQ(g, greyOf(63, 21, 21));
  pc.vga().dac(0x3E, r, g, b);  // outside the range: yellow stays
  EXPECT_EQ(r, 63);
  EXPECT_EQ(b, 21);
}

TEST(VideoBios, PaletteRegistersAndBlink) {
  auto image = PcImage::anonymous(PcConfig{});
  Pc pc(*image);
  int10(pc, 0x0012);
  int10(pc, 0x1000, 0x0012);  // Colour Plane Enable 0
  EXPECT_EQ(pc.vga().ac(kAcPlaneEnable), 0);
  int10(pc, 0x1000, 0x0F12);
  EXPECT_EQ(pc.vga().ac(kAcPlaneEnable), 0x0F);

  // Sixteen palette registers followed by the overscan colour, which function 1008h reads back
  // below as 05h. The table goes to linear 30000h, the address that ES:DX = 3000:0000 names.
  const uint8_t table[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x27, 0x07, 0x38,
                             0x39, 0x27, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x05};
  for (int i = 0; i < 17; ++i) pc.write8(0x30000 + i, table[i]);
  Regs r;
  r.ax = 0x1002;
  r.es = 0x3000;
  r.dx = 0;
  pc.interrupt(0x10, r);
  EXPECT_EQ(pc.vga().ac(6), 0x27);
  EXPECT_EQ(pc.vga().ac(10), 0x27);
  EXPECT_EQ(int10(pc, 0x1008).bh(), 0x05);
  EXPECT_EQ(int10(pc, 0x1007, 0x000A).bh(), 0x27);

  int10(pc, 0x0003);
  EXPECT_EQ(pc.vga().ac(kAcModeControl) & 0x08, 0x08);
  int10(pc, 0x1003, 0x0000);
  EXPECT_EQ(pc.vga().ac(kAcModeControl) & 0x08, 0);
  int10(pc, 0x1003, 0x0001);
  EXPECT_EQ(pc.vga().ac(kAcModeControl) & 0x08, 0x08);
}

TEST(VideoBios, CursorAndScrolling) {
  auto image = PcImage::anonymous(PcConfig{});
  Pc pc(*image);
  int10(pc, 0x0200, 0, 0, 0x1802);  // row 24, column 2
  Regs c = int10(pc, 0x0300);
  EXPECT_EQ(c.dx, 0x1802);
  EXPECT_EQ(c.cx, 0x0607);
  EXPECT_EQ(pc.vga().crtc(kCrtcCursorHigh) << 8 | pc.vga().crtc(kCrtcCursorLow), 24 * 80 + 2);

  auto cell = [&](int col, int row) { return pc.peek16(0xB800, uint16_t((row * 80 + col) * 2)); };
  // Every row gets its own letter, 'A' for row 0 to 'Y' for row 24, so a cell tells after a scroll
  // which row it came from.
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col)
      pc.poke16(0xB800, uint16_t((row * 80 + col) * 2), uint16_t(0x0700 | ('A' + row)));
  // Scroll rows 2-5, columns 10-19 down by one: row 2 blank in attribute 1Eh.
  int10(pc, 0x0701, 0x1E00, (2 << 8) | 10, (5 << 8) | 19);
  EXPECT_EQ(cell(10, 2), 0x1E20);
  EXPECT_EQ(cell(10, 3), 0x0700 | 'C');
  EXPECT_EQ(cell(19, 5), 0x0700 | 'E');
  EXPECT_EQ(cell(20, 5), 0x0700 | 'F');  // outside the window
  EXPECT_EQ(cell(10, 6), 0x0700 | 'G');
  // Up by two.
  int10(pc, 0x0602, 0x7000, 0, (24 << 8) | 79);
  // Column 0 lay outside the first window, so row 2 still held 'C' there and moves up to row 0.
  // The two rows freed at the bottom take attribute 70h.
  EXPECT_EQ(cell(0, 0), 0x0700 | 'C');
  EXPECT_EQ(cell(0, 23), 0x7020);
  // A window past the screen is cut to it; AL=0 blanks it all.
  int10(pc, 0x0600, 0x0700, 0, 0xFFFF);
  EXPECT_EQ(cell(79, 24), 0x0720);
  EXPECT_EQ(cell(0, 0), 0x0720);

  // Mode 7 clears with the same call.
  auto mda = imageFor(Adapter::Mda);
  Pc mono(*mda);
  // Offset 3998 is the last cell, (24 x 80 + 79) x 2, so a clear that stops short of the corner is
  // noticed.
  mono.poke16(0xB000, 3998, 0x0F41);
  int10(mono, 0x0600, 0x0700, 0, (24 << 8) | 79);
  EXPECT_EQ(mono.peek16(0xB000, 3998), 0x0720);
}

TEST(VideoBios, TeletypeWrapsAndScrolls) {
  auto image = PcImage::anonymous(PcConfig{});
  Pc pc(*image);
  int10(pc, 0x0200, 0, 0, (24 << 8) | 79);
  int10(pc, 0x0E41);
  // Written in the last cell, then the screen scrolled up under it.
  EXPECT_EQ(pc.peek8(0xB800, 3998 - 160), 'A');
  EXPECT_EQ(pc.peek8(0xB800, 3998), ' ');
  // The column wraps to 0 and the row stays 24, because the scroll replaces a move to row 25.
  EXPECT_EQ(int10(pc, 0x0300).dx, 24 << 8);
}

}  // namespace
