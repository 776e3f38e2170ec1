#pragma once
// The PC speaker for a front-end without a window: SDL's audio alone, opened
// when a tone starts and closed after a quiet spell; where there is no sound
// device (or no SDL), the caller rings the terminal's bell instead.
#include <chrono>
#include <cstdint>
#include <memory>

namespace platform::term {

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
  // True while a device is open (it needs closeWhenQuiet calls).
  bool open() const;

  struct Device;  // the open sound device

 private:
  std::unique_ptr<Device> device_;
  bool unavailable_ = false;
  bool sounding_ = false;
  std::chrono::steady_clock::time_point silentSince_{};
};

}  // namespace platform::term
