#pragma once
// The PC speaker as the window front-end sounds it: PIT channel 2's square
// wave, band-limited, gently low-passed as the speaker cone does, and opened
// and closed with short ramps so that starting or stopping a tone never clicks.
// The emulation thread sets the tone; the audio thread renders samples.
#include <atomic>
#include <cstdint>

namespace platform::sdl {

// 1193182 Hz / divisor; a divisor of 0 counts 65536, as on the PIT.
double toneFrequency(uint16_t divisor);

class SquareWave {
 public:
  static constexpr double kRampSeconds = 0.004;
  static constexpr double kCutoffHz = 5000.0;
  static constexpr float kAmplitude = 0.25f;

  explicit SquareWave(int sampleRate);

  // Emulation thread: the speaker sounds at `hz`, or falls silent.
  void setTone(bool on, double hz);

  // Audio thread: `count` mono samples in [-kAmplitude, kAmplitude].
  void render(float* out, int count);

 private:
  const double rate_;
  std::atomic<bool> on_{false};
  std::atomic<double> hz_{0.0};
  // Audio-thread state.
  double phase_ = 0.0;  // 0..1, kept across tones and frequency changes
  double playingHz_ = 0.0;
  double gain_ = 0.0;
  double filtered_ = 0.0;
  double filterA_;
  double rampStep_;
};

}  // namespace platform::sdl
