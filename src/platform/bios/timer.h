#pragma once
// The timer: the PIT (ports 40h to 43h), the speaker gate of port 61h, the
// BIOS handler of IRQ 0 (int 08h) that counts ticks at 0040:006C, and the
// time-of-day services of int 1Ah. Tones sounded are recorded for the hosts.
#include <cstdint>
#include <vector>

#include "platform/pc.h"

namespace platform {

constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // 18.2065

struct Tone {
  uint16_t divisor;
  uint32_t ticks;  // how long it sounded, in timer ticks
};

class Timer : public PortDevice {
 public:
  explicit Timer(Pc& pc);
  void powerOn();

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

  void int08(Regs& r);
  void int1a(Regs& r);
  uint32_t tickCount();

  // The speaker: sounding when both port 61h bits 0 and 1 are set.
  bool speakerOn() const;
  uint16_t channel2Divisor() const;
  const std::vector<Tone>& tones() const { return tones_; }

 private:
  Pc& pc_;
  std::vector<Tone> tones_;
};

}  // namespace platform
