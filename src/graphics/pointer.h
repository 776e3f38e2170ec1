#pragma once
// The mouse pointer as the program draws it in graphics mode: a run-length
// image at the mouse position less its hot spot, with the bytes under it
// kept in video memory outside the drawing area (offset F000h, line 768) by
// latch copies. The driver's own pointer is never shown in graphics mode.
#include <cstdint>

#include "graphics/rle_image.h"
#include "machine/mouse_device.h"
#include "platform/regs.h"

namespace graphics {

constexpr uint16_t kPointerSaveOffset = 0xF000;
// Bytes per plane from the save offset to the end of video memory.
constexpr uint16_t kPointerSaveCapacity = 4096;

// The pointer holds the one mouse record: the driver's position and buttons
// come from it, the picture and the saved background are the pointer's own.
struct DrawnPointer {
  machine::MouseDevice mouse;
  RleImage pointerImage{};
  platform::FarPtr saveArea{};  // videoSegment : save offset
  uint16_t imageWidth = 0;
  uint16_t imageHeight = 0;
  uint16_t hotX = 0;
  uint16_t hotY = 0;
  uint16_t savedAt = 0;  // offset of the top-left byte last saved
  uint8_t transparentColour = 0;
  uint8_t bytesPerRow = 0;  // imageWidth div 8 + 2
};

// The system's one pointer. Start-up resets the driver with pointer.mouse.init().
extern DrawnPointer pointer;
// Program start: the record as before init, no shape.
void initDrawnPointer();

void setPointerImage(DrawnPointer& drawn, const RleImage& image);
// Call after setPointerImage; nothing without a mouse.
void setPointerShape(DrawnPointer& drawn, uint16_t saveOffset, uint16_t hotX, uint16_t hotY,
                     uint8_t transparentColour);
void setDriverHotSpot(uint16_t hotX, uint16_t hotY);
void showDrawnPointer(DrawnPointer& drawn);
// Only while the pointer is shown: it pastes the background last saved.
void hideDrawnPointer(DrawnPointer& drawn);
// Hides and shows again when the mouse has moved.
void moveDrawnPointer(DrawnPointer& drawn);
void saveUnderPointer(uint16_t left, uint16_t top, DrawnPointer& drawn);

}  // namespace graphics
