// Video BIOS font services, int 10h AH=11h: the graphics font (vector 43h,
// 0040:0085 height, 0040:0084 rows - 1) and font information; and the ROM
// fonts' place in the F000 segment.
#include <cstring>

#include "platform/vga/rom_font.h"
#include "platform/vga/video_bios.h"

namespace platform {

void VideoBios::installRomFonts() {
  // The ROM cannot be written through Pc::write8; the BIOS puts its own
  // tables there directly.
  uint8_t* rom = pc_.memory() + (uint32_t(kBiosSegment) << 4);
  std::memcpy(rom + kRomFont8x8Offset, kRomFont8x8, sizeof kRomFont8x8);
  std::memcpy(rom + kRomFont8x14Offset, kRomFont8x14, sizeof kRomFont8x14);
  std::memcpy(rom + kRomFont8x16Offset, kRomFont8x16, sizeof kRomFont8x16);
  rom[kRomFontAlternateOffset] = 0;
}

void VideoBios::setGraphicsFont(FarPtr table, uint16_t height, uint8_t bl, uint8_t dl) {
  pc_.setVector(0x43, table);
  setBda16(bda::kCharHeight, height);
  // BL selects the rows: 0 as given in DL, 1 14, 2 25, 3 43. Others keep them.
  static const uint8_t kRows[] = {0, 14, 25, 43};
  if (bl <= 3) setBda8(bda::kRowsLess1, uint8_t((bl == 0 ? dl : kRows[bl]) - 1));
}

void VideoBios::fonts(Regs& r) {
  switch (r.al()) {
    case 0x21:
      setGraphicsFont(FarPtr{r.bp, r.es}, r.cx, r.bl(), r.dl());
      break;
    case 0x22:
      setGraphicsFont(FarPtr{kRomFont8x14Offset, kBiosSegment}, 14, r.bl(), r.dl());
      break;
    case 0x23:
      setGraphicsFont(FarPtr{kRomFont8x8Offset, kBiosSegment}, 8, r.bl(), r.dl());
      break;
    case 0x24:
      setGraphicsFont(FarPtr{kRomFont8x16Offset, kBiosSegment}, 16, r.bl(), r.dl());
      break;
    case 0x30: {
      FarPtr p;
      switch (r.bh()) {
        case 0:
          p = pc_.vector(0x1F);
          break;
        case 1:
          p = pc_.vector(0x43);
          break;
        case 2:
          p = {kRomFont8x14Offset, kBiosSegment};
          break;
        case 3:
          p = {kRomFont8x8Offset, kBiosSegment};
          break;
        case 4:
          p = {kRomFont8x8UpperOffset, kBiosSegment};
          break;
        case 5:
        case 7:
          p = {kRomFontAlternateOffset, kBiosSegment};
          break;
        case 6:
          p = {kRomFont8x16Offset, kBiosSegment};
          break;
        default:
          return;
      }
      r.es = p.segment;
      r.bp = p.offset;
      r.cx = bda16(bda::kCharHeight);
      r.setDl(bda8(bda::kRowsLess1));
      break;
    }
    default:
      break;
  }
}

}  // namespace platform
