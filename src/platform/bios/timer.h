#pragma once
// The timer: the PIT (ports 40h to 43h), the speaker gate of port 61h, the
// BIOS handler of IRQ 0 (int 08h) that counts ticks at 0040:006C, and the
// time-of-day services of int 1Ah. Tones sounded are recorded for the hosts.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc.h"

namespace platform {

constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // 18.2065
constexpr uint32_t kPitClock = 1193182;
constexpr uint32_t kTicksPerDay = 0x1800B0;

struct Tone {
  uint16_t divisor;  // PIT channel 2 divisor, 0 for 65536
  uint32_t ticks;    // how long it sounded, in timer ticks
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
  // The host's time of day, in ticks since midnight (a day's count or more
  // is the last tick of the day). The midnight flag is left as it is, for
  // the program that has not read it yet.
  void setTimeOfDay(uint32_t ticks);

  // The speaker: sounding when both port 61h bits 0 and 1 are set and
  // channel 2 has been given a divisor.
  bool speakerOn() const;
  uint16_t channel2Divisor() const { return channels_[2].divisor; }
  // Tones that have ended, in order: a tone ends when the speaker goes off or
  // channel 2 gets another divisor.
  const std::vector<Tone>& tones() const { return tones_; }

 private:
  uint32_t lastRead_ = 0;
  bool haveLastRead_ = false;
  // One PIT channel, as far as a program programs it through 43h and 40h-42h.
  struct Channel {
    uint8_t access = 3;  // 1 low byte, 2 high byte, 3 low then high
    uint8_t mode = 3;
    bool writeHigh = false;  // lo/hi flip-flop for writes
    bool readHigh = false;   // and for reads
    uint8_t lowByte = 0;
    uint16_t divisor = 0;
    bool loaded = false;  // a full count has been written since power-on
    uint16_t latch = 0;
    bool latched = false;
    uint16_t count = 0;  // what a read sees: moves on every latch so waits on it end
  };
  void writeCount(Channel& c, uint8_t value);
  uint8_t readCount(Channel& c);
  // Ends or starts the recorded tone after port 61h or channel 2 changed.
  void speakerUpdate();

  Pc& pc_;
  std::array<Channel, 3> channels_{};
  uint8_t portB_ = 0;
  uint8_t portBReads_ = 0;
  uint32_t elapsed_ = 0;  // ticks counted by int 08h since this process began
  bool sounding_ = false;
  uint16_t soundingDivisor_ = 0;
  uint32_t toneStart_ = 0;
  std::vector<Tone> tones_;
};

}  // namespace platform
