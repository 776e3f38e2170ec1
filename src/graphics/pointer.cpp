#include "graphics/pointer.h"

#include "graphics/conventional_buffer.h"
#include "graphics/drawing.h"
#include "graphics/vga_registers.h"
#include "machine/cpu.h"
#include "machine/video.h"

namespace graphics {

DrawnPointer pointer;

void initDrawnPointer() {
  pointer.mouse.present = 0;
  pointer.mouse.x = pointer.mouse.y = 0;
  pointer.mouse.savedHorizontalSpeed = pointer.mouse.savedVerticalSpeed = 0;
  pointer.mouse.savedDoubleSpeedThreshold = 0;
  pointer.pointerImage = {};
  pointer.saveArea = {};
  pointer.imageWidth = pointer.imageHeight = pointer.hotX = pointer.hotY = 0;
  pointer.savedAt = 0;
  pointer.transparentColour = 0;
  pointer.bytesPerRow = 0;
}

void setPointerImage(DrawnPointer& drawn, const RleImage& image) {
  drawn.pointerImage = image;
}

void setPointerShape(DrawnPointer& drawn, uint16_t saveOffset, uint16_t hotX, uint16_t hotY,
                     uint8_t transparentColour) {
  if (!drawn.mouse.present) return;
  setDriverHotSpot(hotX, hotY);
  // A picture whose background would not fit the save area (a damaged
  // resource file) is not drawn: saving it would overwrite the screen above
  // and take minutes a move.
  const uint32_t rowBytes = uint32_t(drawn.pointerImage.width()) / 8 + 2;
  if (rowBytes * drawn.pointerImage.height() > kPointerSaveCapacity) drawn.pointerImage = {};
  drawn.imageWidth = drawn.pointerImage.width();
  drawn.imageHeight = drawn.pointerImage.height();
  drawn.saveArea = {saveOffset, machine::videoSegment};
  drawn.bytesPerRow = uint8_t(drawn.imageWidth / 8 + 2);
  drawn.transparentColour = transparentColour;
  drawn.hotX = hotX;
  drawn.hotY = hotY;
}

void setDriverHotSpot(uint16_t hotX, uint16_t hotY) {
  // The masks are never used: the driver's graphics pointer stays hidden.
  static const uint8_t kMasks[64] = {};
  ConventionalCopy copy(kMasks, sizeof kMasks);
  const machine::FarPtr masks = copy.at();
  machine::Regs r;
  r.ax = 0x0009;
  r.bx = hotX;
  r.cx = hotY;
  r.es = masks.segment;
  r.dx = masks.offset;
  machine::intr(0x33, r);
}

void showDrawnPointer(DrawnPointer& drawn) {
  if (!drawn.mouse.present) return;
  drawn.mouse.refreshPosition();
  uint16_t left = uint16_t(drawn.mouse.x - drawn.hotX);
  uint16_t top = uint16_t(drawn.mouse.y - drawn.hotY);
  saveUnderPointer(left, top, drawn);
  drawRleImage(left, top, drawn.transparentColour, drawn.pointerImage);
}

// Write mode 1: a read loads all four planes into the latches and a write
// stores them, so one byte copy moves the byte of every plane. The Map Mask
// is 0Fh in the default write state.
void saveUnderPointer(uint16_t left, uint16_t top, DrawnPointer& drawn) {
  const uint16_t seg = machine::videoSegment;
  machine::disableInterrupts();
  setGraphicsRegister(kGraphicsMode, 0x01);
  uint16_t from = uint16_t(top * 80 + left / 8);
  drawn.savedAt = from;
  uint16_t to = drawn.saveArea.offset;
  for (uint16_t line = 0; line < drawn.imageHeight; ++line) {
    for (uint8_t j = 0; j < drawn.bytesPerRow; ++j) {
      machine::peekB(seg, uint16_t(from + j));
      machine::pokeB(drawn.saveArea.segment, to++, 0);
    }
    from = uint16_t(from + 80);
  }
  setGraphicsRegister(kGraphicsMode, 0x00);
  machine::enableInterrupts();
}

void hideDrawnPointer(DrawnPointer& drawn) {
  machine::disableInterrupts();
  if (drawn.mouse.present) {
    const uint16_t seg = machine::videoSegment;
    setGraphicsRegister(kGraphicsMode, 0x01);
    uint16_t from = drawn.saveArea.offset;
    uint16_t to = drawn.savedAt;
    for (uint16_t line = 0; line < drawn.imageHeight; ++line) {
      for (uint8_t j = 0; j < drawn.bytesPerRow; ++j) {
        machine::peekB(drawn.saveArea.segment, from++);
        machine::pokeB(seg, uint16_t(to + j), 0);
      }
      to = uint16_t(to + 80);
    }
  }
  setGraphicsRegister(kGraphicsMode, 0x00);
  machine::enableInterrupts();
}

void moveDrawnPointer(DrawnPointer& drawn) {
  if (!drawn.mouse.present) return;
  uint16_t nx = drawn.mouse.x;
  uint16_t ny = drawn.mouse.y;
  drawn.mouse.readPosition(nx, ny);
  if (nx != drawn.mouse.x || ny != drawn.mouse.y) {
    hideDrawnPointer(drawn);
    showDrawnPointer(drawn);
  }
}

}  // namespace graphics
