#include "platform/vga/vga.h"

namespace platform {

Vga::Vga(Pc& pc) : pc_(pc) {}
Vga::~Vga() = default;

uint8_t Vga::readWindow(uint16_t offset) { return planes_[0][offset]; }
void Vga::writeWindow(uint16_t offset, uint8_t value) {
  planes_[0][offset] = value;
  ++generation_;
}
uint8_t Vga::in(uint16_t) { return 0xFF; }
void Vga::out(uint16_t, uint8_t) {}
void Vga::render(Picture& out) {
  out.width = 640;
  out.height = 480;
  out.pixels.assign(size_t(out.width) * out.height, 0);
}
uint16_t Vga::displayStartLine() const { return 0; }
bool Vga::textMode() const { return true; }

}  // namespace platform
