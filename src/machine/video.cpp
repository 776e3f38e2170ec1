#include "machine/video.h"

#include "common/bios_data_layout.h"
#include "machine/cpu.h"

namespace machine {

uint16_t videoSegment = 0xB800;
uint8_t textRows = 25;
uint8_t textColumns = 80;

namespace {

uint8_t currentMode() {
  Regs r;
  r.ax = 0x0F00;
  intr(0x10, r);
  return r.al();
}

uint8_t activePage() {
  Regs r;
  r.ax = 0x0F00;
  intr(0x10, r);
  return r.bh();
}

// int 10h AH=12h BL=10h with CX preset, so that an absent EGA BIOS shows as
// CX coming back unchanged.
Regs egaInformation() {
  Regs r;
  r.ax = 0x1200;
  r.bx = 0x0010;
  r.cx = 0xFFFF;
  intr(0x10, r);
  return r;
}

}  // namespace

void refreshVideoSegment() {
  // The mode number is compared as a signed byte: 80h and above count as
  // below zero and fall into the colour text segment.
  int8_t m = int8_t(currentMode());
  if (m < 0 || m <= 0x06 || m == 0x22 || m == 0x23) {
    videoSegment = 0xB800;
  } else if (m == 0x07 || (m >= 0x4A && m <= 0x52)) {
    videoSegment = 0xB000;
  } else {
    videoSegment = 0xA000;
  }
}

void refreshTextGeometry() {
  textRows = uint8_t(peekB(bda::kSegment, bda::kRowsLess1) + 1);
  textColumns = peekB(bda::kSegment, bda::kColumns);
}

void initVideoServices() {
  refreshVideoSegment();
  refreshTextGeometry();
}

uint8_t getVideoMode() {
  return currentMode();
}

void setVideoMode(uint8_t mode) {
  if (currentMode() == 7) {
    // A monochrome adapter keeps its mode; the screen is only cleared.
    Regs r;
    r.ax = 0x0600;
    r.bx = 0x0700;
    r.cx = 0x0000;
    r.dx = (24 << 8) | 79;
    intr(0x10, r);
  } else {
    Regs r;
    r.ax = mode;
    intr(0x10, r);
  }
  refreshVideoSegment();
  refreshTextGeometry();
}

void setCursorPosition(uint8_t column, uint8_t row) {
  Regs r;
  r.ax = 0x0200;
  r.setBh(activePage());
  r.setDh(uint8_t(row - 1));
  r.setDl(uint8_t(column - 1));
  intr(0x10, r);
}

namespace {

Regs cursorState() {
  Regs r;
  r.ax = 0x0300;
  r.setBh(activePage());
  intr(0x10, r);
  return r;
}

}  // namespace

uint8_t cursorColumn() {
  return uint8_t(cursorState().dl() + 1);
}
uint8_t cursorRow() {
  return uint8_t(cursorState().dh() + 1);
}

void setBlinking(uint8_t enabled) {
  Regs r;
  r.ax = 0x1003;
  r.setBl(enabled);
  intr(0x10, r);
}

uint16_t textCellOffset(uint8_t column, uint8_t row) {
  return uint16_t((column - 1) * 2 + (row - 1) * textColumns * 2);
}

bool hasEgaBios() {
  return egaInformation().cx != 0xFFFF;
}

bool hasVgaDisplayCode() {
  Regs r;
  r.ax = 0x1A00;
  intr(0x10, r);
  if (r.al() != 0x1A) return false;
  uint8_t code = r.bl();
  return code == 0x07 || code == 0x08 || code == 0x0B || code == 0x0C;
}

AdapterKind detectAdapter() {
  if (!hasEgaBios()) {
    if (hasVgaDisplayCode()) return Mcga;
    return currentMode() == 7 ? Monochrome : Cga;
  }
  if (hasVgaDisplayCode()) return Vga;
  return egaInformation().bl() == 0 ? Ega64K : Ega;
}

bool isMonochromeDisplay() {
  if (currentMode() == 7) return true;
  if (hasEgaBios()) return egaInformation().bh() != 0;
  return false;
}

}  // namespace machine
