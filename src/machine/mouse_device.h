#pragma once
// The one record that stands for the mouse, over the mouse driver (int 33h).
// Every operation does nothing when no driver answered the reset: queries
// then answer false and leave their outputs as they were.
#include <cstdint>

#include "platform/regs.h"

namespace machine {

// Bounds that readPosition clamps to; the last values given to
// setPointerRange, kept even when there is no mouse.
struct PointerRange {
  uint16_t x1 = 0;
  uint16_t y1 = 0;
  uint16_t x2 = 0;
  uint16_t y2 = 0;
};
extern PointerRange pointerRange;

// Program start: an empty pointer range.
void initMouseDevice();

// Selectors for buttonDown: the scan codes of the left and right arrows.
constexpr uint8_t kLeftButton = 0x4B;
constexpr uint8_t kRightButton = 0x4D;

struct MouseDevice {
  // The record exists from program start, before any PC is bound; init,
  // called by start-up, resets the driver and sets `present`.
  MouseDevice() = default;
  MouseDevice(const MouseDevice&) = delete;
  MouseDevice& operator=(const MouseDevice&) = delete;

  uint8_t present = 0;
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t savedHorizontalSpeed = 0;
  uint16_t savedVerticalSpeed = 0;
  uint16_t savedDoubleSpeedThreshold = 0;

  // Software reset (0021h), then reset and status (0000h).
  void init();
  void show();
  void hide();
  bool readSensitivity(uint16_t& h, uint16_t& v, uint16_t& threshold);
  void setSensitivity(uint16_t h, uint16_t v, uint16_t threshold);
  void saveSensitivity();
  void restoreSensitivity();
  void setPosition(uint16_t px, uint16_t py);
  void setRange(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
  void setPointerRange(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
  // The driver's position clamped to the pointer range; false without a mouse.
  bool readPosition(uint16_t& px, uint16_t& py);
  void refreshPosition();
  // kLeftButton asks for the left button, any other selector for the right.
  bool buttonDown(uint8_t selector);
  // The driver calls `handler` on the events in `mask`; mask 0 switches it off.
  void setEventHandler(uint16_t mask, platform::FarPtr handler);
};

}  // namespace machine
