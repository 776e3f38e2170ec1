#include "graphics/text.h"

#include <cstring>

#include "graphics/conventional_buffer.h"
#include "graphics/drawing.h"
#include "graphics/vga_registers.h"
#include "machine/video.h"
#include "runtime/heap.h"

namespace graphics {

namespace {

// The copy of a screen font that was not in conventional memory.
machine::FarPtr fontCopy;
uint32_t fontCopySize = 0;

}  // namespace

void initText() {
  fontCopy = {};
  fontCopySize = 0;
}

void useScreenFont(const uint8_t* font, uint16_t height) {
  // A block that could not be loaded leaves the BIOS font as it is.
  if (font == nullptr || height == 0) return;
  const uint32_t bytes = 256u * height;
  machine::FarPtr at = conventionalAddress(font, bytes);
  // The BIOS keeps only the far pointer, so the glyphs must stay where it
  // points: a font outside conventional memory is copied there, into one
  // buffer kept for as long as that font is in use.
  if (at.isNull()) {
    if (fontCopySize != bytes) {
      runtime::heapFree(fontCopy, fontCopySize);
      fontCopy = runtime::heapAlloc(bytes);
      fontCopySize = fontCopy.isNull() ? 0 : bytes;
    }
    if (fontCopy.isNull()) return;
    std::memcpy(machine::farToHost(fontCopy), font, bytes);
    at = fontCopy;
  }
  machine::Regs r;
  r.ax = 0x1121;
  r.es = at.segment;
  r.bp = at.offset;
  r.cx = height;
  r.bx = 0x0000;
  r.dx = uint16_t(screenHeight / height);
  machine::intr(0x10, r);
  machine::refreshTextGeometry();
}

void useRomFont(uint8_t height) {
  machine::Regs r;
  r.ax = height == 8 ? 0x1123 : height == 16 ? 0x1124 : 0x1122;
  r.bx = 0x0000;
  uint8_t cell = height == 8 || height == 16 ? height : 14;
  r.dx = uint16_t(screenHeight / cell);
  machine::intr(0x10, r);
  machine::refreshTextGeometry();
}

uint16_t currentFontHeight() {
  machine::Regs r;
  r.ax = 0x1130;
  r.bx = 0x0100;
  machine::intr(0x10, r);
  return r.cx;
}

void drawText(uint8_t column, uint8_t row, uint8_t background, uint8_t foreground,
              uint8_t highlight, std::string_view text) {
  const uint16_t seg = machine::videoSegment;
  const uint16_t h = currentFontHeight();
  uint16_t cell = uint16_t((row - 1) * h * 80 + (column - 1));
  // Write mode 2 paints the CPU byte's colour into the bit-mask pixels; with
  // colour don't care 0 every read returns FFh, so only the mask matters.
  setGraphicsRegister(kGraphicsMode, 0x0A);
  setGraphicsRegister(kDataRotate, uint8_t(drawOperation * 8));
  setGraphicsRegister(kColourDontCare, 0x00);
  const uint16_t fontOffset = machine::peekW(0x0000, 0x010C);
  const uint16_t fontSegment = machine::peekW(0x0000, 0x010E);
  const uint16_t glyphHeight = machine::peekW(0x0040, 0x0085);
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t c = uint8_t(text[i]);
    uint8_t colour = foreground;
    if (c == kHighlightMarker) {
      if (++i == text.size()) break;
      c = uint8_t(text[i]);
      colour = highlight;
    }
    uint16_t glyph = uint16_t(fontOffset + c * glyphHeight);
    uint16_t offset = cell;
    for (uint16_t line = 0; line < glyphHeight; ++line) {
      uint8_t bits = machine::peekB(fontSegment, uint16_t(glyph + line));
      setGraphicsRegister(kBitMask, bits);
      latchAndWrite(seg, offset, colour);
      setGraphicsRegister(kBitMask, uint8_t(~bits));
      latchAndWrite(seg, offset, background);
      offset = uint16_t(offset + 80);
    }
    ++cell;
  }
  setGraphicsRegister(kBitMask, 0xFF);
  setGraphicsRegister(kGraphicsMode, 0x00);
  setGraphicsRegister(kDataRotate, 0x00);
  setGraphicsRegister(kColourDontCare, 0x0F);
}

uint8_t visibleCells(std::string_view text) {
  uint8_t cells = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == char(kHighlightMarker) && ++i == text.size()) break;
    ++cells;
  }
  return cells;
}

std::string paddedToCells(std::string_view text, uint8_t cells) {
  std::string padded(text);
  while (visibleCells(padded) < cells) padded.push_back(' ');
  return padded;
}

}  // namespace graphics
