#pragma once
// The VGA: four 64 KiB planes behind the A000 window with the latches, the
// Graphics Controller, Sequencer, CRTC, Attribute Controller and DAC, and the
// production of the picture the monitor shows.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc.h"

namespace platform {

// The picture as the monitor shows it: RGB pixels, 0xRRGGBB.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

class Vga : public PortDevice {
 public:
  explicit Vga(Pc& pc);
  ~Vga() override;

  // CPU access to the A000 window (offsets wrap inside the 64 KiB planes).
  uint8_t readWindow(uint16_t offset);
  void writeWindow(uint16_t offset, uint8_t value);

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

  uint8_t* plane(int p) { return planes_[p & 3].data(); }

  // The display as produced from memory and registers: mode 12h and the other
  // graphics modes from the planes through the attribute palette and the DAC;
  // text modes from text memory (B800, or B000 for mode 7) with blink and cursor.
  void render(Picture& out);
  // Changes whenever something that may change the picture happens (a write
  // to video memory, a register, the DAC, the blink phase).
  uint64_t displayGeneration() const { return generation_; }
  // First canvas line of the display (CRTC start address / bytes per line).
  uint16_t displayStartLine() const;
  bool textMode() const;

 private:
  Pc& pc_;
  std::array<std::array<uint8_t, 0x10000>, 4> planes_{};
  uint64_t generation_ = 0;
};

}  // namespace platform
