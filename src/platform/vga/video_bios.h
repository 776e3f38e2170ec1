#pragma once
// The video BIOS: int 10h, the BIOS data area's video fields and the ROM fonts.
//
// BIOS data area fields kept here (segment 0040h):
//   49 mode            4A columns (word)     4C page size (word)   4E page start (word)
//   50 cursor position per page, 8 words (column low, row high)
//   60 cursor shape (word: end low, start high)   62 active page
//   63 CRTC port (word)  65 mode control value    84 rows - 1        85 character height (word)
//   87 bit 7 memory kept by the last mode set, bit 0 cursor emulation off
//   88 switch settings   89 bit 1 grey-scale summing, bit 3 default palette loading off
#include <cstdint>

#include "common/bios_data_layout.h"
#include "platform/pc.h"

namespace platform {

enum class DisplayKind : uint8_t;

// What a mode set programs and records.
struct VideoMode {
  uint8_t number;
  DisplayKind kind;
  uint16_t width, height;  // of the picture
  uint8_t columns, rows, charHeight;
  uint16_t pageSize;
};

class VideoBios {
 public:
  explicit VideoBios(Pc& pc);
  // Initialises the BIOS data area's video fields and the font vectors, and
  // sets mode 03h (07h on a monochrome adapter), at power-on.
  void powerOn();
  // A new process on an image that is already on: brings the VGA's registers
  // into the mode the BIOS data area records, keeping video memory.
  void resume();
  void int10(Regs& r);

  bool greyScaleSumming();

 private:
  void setMode(uint8_t al);
  void programMode(const VideoMode& m);
  void loadDefaultColours(const VideoMode& m);
  void setCursorShape(uint16_t cx);
  void setCursorPosition(uint8_t page, uint16_t rowColumn);
  void updateCrtcCursor();
  void selectPage(uint8_t page);
  const VideoMode* currentMode();

  // Text services (video_bios_text.cpp).
  void scroll(Regs& r, bool up);
  void scrollPlanar(Regs& r, bool up, const VideoMode& m);
  void readCell(Regs& r);
  void writeCells(Regs& r, bool withAttribute);
  void teletype(Regs& r);
  void putGlyph(const VideoMode& m, uint8_t column, uint8_t row, uint8_t ch, uint8_t colour);
  uint32_t textCellAddress(uint8_t page, uint8_t column, uint8_t row);

  // Palette services (video_bios_palette.cpp).
  void palette(Regs& r);
  void setDacSummed(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

  // Font services (video_bios_fonts.cpp).
  void installRomFonts();
  void fonts(Regs& r);
  void setGraphicsFont(FarPtr table, uint16_t height, uint8_t bl, uint8_t dl);

  // Adapter identification (int 10h AH=12h, 1Ah).
  void alternateSelect(Regs& r);
  void displayCombination(Regs& r);

  uint8_t bda8(uint16_t offset) { return pc_.peek8(bda::kSegment, offset); }
  uint16_t bda16(uint16_t offset) { return pc_.peek16(bda::kSegment, offset); }
  void setBda8(uint16_t offset, uint8_t v) { pc_.poke8(bda::kSegment, offset, v); }
  void setBda16(uint16_t offset, uint16_t v) { pc_.poke16(bda::kSegment, offset, v); }

  Pc& pc_;
};

// The grey a colour is summed to: 30% red, 59% green, 11% blue, rounded.
inline uint8_t greyOf(uint8_t red, uint8_t green, uint8_t blue) {
  return uint8_t((30 * red + 59 * green + 11 * blue + 50) / 100);
}

}  // namespace platform
