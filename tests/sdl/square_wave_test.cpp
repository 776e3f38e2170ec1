#include "platform/host/sdl/square_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::sdl {
namespace {

constexpr int kRate = 48000;
constexpr float kA = SquareWave::kAmplitude;

std::vector<float> play(SquareWave& w, int samples) {
  std::vector<float> out(static_cast<size_t>(samples));
  // In callback-sized pieces, as the audio device asks for them.
  for (int at = 0; at < samples; at += 512) w.render(out.data() + at, std::min(512, samples - at));
  return out;
}

// Sign changes per second / 2.
double measuredHz(const std::vector<float>& s, int from, int to) {
  int changes = 0;
  for (int i = from + 1; i < to; ++i) changes += (s[size_t(i - 1)] < 0) != (s[size_t(i)] < 0);
  return changes / 2.0 / (double(to - from) / kRate);
}

float peak(const std::vector<float>& s, int from, int to) {
  float p = 0;
  for (int i = from; i < to; ++i) p = std::max(p, std::fabs(s[size_t(i)]));
  return p;
}

float largestStep(const std::vector<float>& s, int from, int to) {
  float d = 0;
  for (int i = from + 1; i < to; ++i) d = std::max(d, std::fabs(s[size_t(i)] - s[size_t(i - 1)]));
  return d;
}

TEST(SquareWave, DivisorGivesThePitPitch) {
  struct {
    uint16_t divisor;
    double hz;
  } cases[] = {{1500, 795.45}, {1193, 1000.15}, {4560, 261.66}, {0, 18.21}};
  for (const auto& c : cases) {
    EXPECT_NEAR(toneFrequency(c.divisor), c.hz, 0.01) << c.divisor;
    if (c.hz < 100) continue;
    SquareWave w(kRate);
    w.setTone(true, toneFrequency(c.divisor));
    std::vector<float> s = play(w, kRate * 2);
    EXPECT_NEAR(measuredHz(s, kRate / 2, kRate * 2), c.hz, 1.0) << c.divisor;
    // A square wave: most of each period near full swing, not a sine.
    int high = 0;
    for (int i = kRate / 2; i < kRate * 2; ++i) high += std::fabs(s[size_t(i)]) > 0.8f * kA;
    EXPECT_GT(high, (kRate * 3 / 2) * 7 / 10) << c.divisor;
  }
}

TEST(SquareWave, OpensAndClosesWithRampsNotClicks) {
  SquareWave w(kRate);
  std::vector<float> silence = play(w, 1000);
  EXPECT_EQ(peak(silence, 0, 1000), 0.0f);

  // The error box's beep: divisor 1500 for 2 ticks (about 110 ms).
  w.setTone(true, toneFrequency(1500));
  std::vector<float> on = play(w, kRate * 110 / 1000);
  w.setTone(false, toneFrequency(1500));
  std::vector<float> off = play(w, kRate * 50 / 1000);

  int ms = kRate / 1000;
  // Rising: quiet in the first millisecond, full by the end of the ramp.
  EXPECT_LT(peak(on, 0, ms), 0.35f * kA);
  EXPECT_GT(peak(on, 6 * ms, 20 * ms), 0.9f * kA);
  // No step at the start bigger than the wave's own edges.
  float edge = largestStep(on, 20 * ms, int(on.size()));
  EXPECT_LE(largestStep(on, 0, 6 * ms), edge);
  // Falling: continuous with what came before, then silent within ~10 ms.
  EXPECT_LE(std::fabs(off[0] - on.back()), edge);
  EXPECT_LE(largestStep(off, 0, int(off.size())), edge);
  EXPECT_LT(peak(off, 10 * ms, int(off.size())), 0.01f * kA);
}

TEST(SquareWave, PitchChangeKeepsPhaseAndLevel) {
  SquareWave w(kRate);
  w.setTone(true, 800.0);
  std::vector<float> a = play(w, kRate / 4);
  // Change inside a callback's worth of samples, as the program would.
  w.setTone(true, 1000.0);
  std::vector<float> b = play(w, kRate / 4);
  float edge = std::max(largestStep(a, kRate / 10, int(a.size())),
                        largestStep(b, kRate / 10, int(b.size())));
  EXPECT_LE(std::fabs(b[0] - a.back()), edge);
  EXPECT_LE(largestStep(b, 0, kRate / 100), edge);
  // The level does not dip: no new opening ramp on a change of pitch.
  EXPECT_GT(peak(b, 0, kRate / 500), 0.9f * kA);
  EXPECT_NEAR(measuredHz(b, kRate / 50, int(b.size())), 1000.0, 5.0);
}

TEST(SquareWave, ToneTheSpeakerCannotFollowIsSilent) {
  for (double hz : {1193182.0, 596591.0, 30000.0}) {
    SquareWave w(kRate);
    w.setTone(true, hz);
    std::vector<float> s = play(w, kRate / 10);
    EXPECT_LT(peak(s, 0, int(s.size())), 1e-6f) << hz;
  }
}

}  // namespace
}  // namespace platform::sdl
