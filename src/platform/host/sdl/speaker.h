#pragma once
// The PC speaker on the host's sound device through SDL's audio: opened when
// a tone starts and closed after a quiet spell (a device left open plays
// silence for ever, waking the sound system every few milliseconds). Where
// there is no sound device, setTone says so and the caller does without
// (the terminal rings its bell instead).
#include <chrono>
#include <cstdint>
#include <memory>

namespace platform::sdl {

class Speaker {
 public:
  Speaker();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // The speaker sounds (divisor of PIT channel 2) or falls silent. False
  // when no sound device plays it.
  bool setTone(bool on, uint16_t divisor);
  // Closes the device after two quiet seconds; call now and then.
  void closeWhenQuiet();
  // Closes the device now (the front-end closes).
  void close();
  // True while a device is open (it needs closeWhenQuiet calls).
  bool open() const;

  struct Device;  // the open sound device

 private:
  std::unique_ptr<Device> device_;
  bool unavailable_ = false;
  bool sounding_ = false;
  std::chrono::steady_clock::time_point silentSince_{};
};

}  // namespace platform::sdl
