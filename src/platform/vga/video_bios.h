#pragma once
// The video BIOS: int 10h, the BIOS data area's video fields and the ROM fonts.
#include <cstdint>

#include "platform/pc.h"

namespace platform {

class VideoBios {
 public:
  explicit VideoBios(Pc& pc);
  // Initialises the BIOS data area's video fields and the font vectors, and
  // sets mode 03h, at power-on.
  void powerOn();
  // A new process on an image that is already on: brings the VGA's registers
  // into the mode the BIOS data area records, keeping video memory.
  void resume();
  void int10(Regs& r);

 private:
  Pc& pc_;
};

}  // namespace platform
