#include "platform/host/sdl/square_wave.h"

#include <cmath>
#include <numbers>

namespace platform::sdl {

namespace {

// Tones above this are not sounded: the speaker cannot follow them and they
// would only alias.
constexpr double kHighestHz = 16000.0;

// PolyBLEP: removes the aliasing of an ideal step at phase 0, for a phase
// advancing by dt per sample.
double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

double toneFrequency(uint16_t divisor) {
  return 1193182.0 / (divisor == 0 ? 65536.0 : divisor);
}

SquareWave::SquareWave(int sampleRate)
    : rate_(sampleRate > 0 ? sampleRate : 48000),
      filterA_(1.0 - std::exp(-2.0 * std::numbers::pi * kCutoffHz / rate_)),
      rampStep_(1.0 / (kRampSeconds * rate_)) {}

void SquareWave::setTone(bool on, double hz) {
  hz_.store(hz, std::memory_order_relaxed);
  on_.store(on, std::memory_order_release);
}

void SquareWave::render(float* out, int count) {
  bool on = on_.load(std::memory_order_acquire);
  double hz = hz_.load(std::memory_order_relaxed);
  bool audible = on && hz > 0.0 && hz <= kHighestHz && hz < rate_ / 2;
  // A new pitch takes over at once while sounding; a silent speaker keeps the
  // last pitch through its closing ramp.
  if (audible) playingHz_ = hz;
  double target = audible ? 1.0 : 0.0;
  for (int i = 0; i < count; ++i) {
    if (gain_ < target) {
      gain_ = std::fmin(target, gain_ + rampStep_);
    } else if (gain_ > target) {
      gain_ = std::fmax(target, gain_ - rampStep_);
    }
    double sample = 0.0;
    if (gain_ > 0.0 && playingHz_ > 0.0) {
      double dt = playingHz_ / rate_;
      double half = phase_ + 0.5;
      if (half >= 1.0) half -= 1.0;
      sample = (phase_ < 0.5 ? 1.0 : -1.0) + blep(phase_, dt) - blep(half, dt);
      phase_ += dt;
      if (phase_ >= 1.0) phase_ -= 1.0;
    }
    filtered_ += filterA_ * (sample * gain_ - filtered_);
    out[i] = float(filtered_) * kAmplitude;
  }
  // Keep the filter from dwelling in denormals during long silences.
  if (std::fabs(filtered_) < 1e-12) filtered_ = 0.0;
}

}  // namespace platform::sdl
