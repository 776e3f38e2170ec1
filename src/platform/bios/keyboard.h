#pragma once
// The keyboard: the controller's data port 60h, the BIOS handler of IRQ 1
// (int 09h) that turns set-1 scan codes into BIOS key codes in the buffer and
// keeps the shift flags at 0040:0017, and the keyboard services of int 16h.
#include <cstdint>

#include "platform/pc.h"

namespace platform {

class Keyboard : public PortDevice {
 public:
  explicit Keyboard(Pc& pc);
  void powerOn();
  // Latches a scan-code byte at port 60h (the host then raises IRQ 1).
  void latch(uint8_t code) { data_ = code; }

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

  void int09(Regs& r);
  void int16(Regs& r);
  // True when the BIOS buffer holds a keystroke.
  bool bufferHasKey();

 private:
  Pc& pc_;
  uint8_t data_ = 0;
};

}  // namespace platform
