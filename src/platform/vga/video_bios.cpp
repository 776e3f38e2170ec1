#include "platform/vga/video_bios.h"

namespace platform {

VideoBios::VideoBios(Pc& pc) : pc_(pc) {
  pc_.setBiosHandler(0x10, [this](Pc&, Regs& r) { int10(r); });
}
void VideoBios::powerOn() {}
void VideoBios::resume() {}
void VideoBios::int10(Regs&) {}

}  // namespace platform
