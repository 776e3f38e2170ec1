/*
 * Plays the PC speaker's tone through SDL's sound device, which is opened by the first tone
 * switched on and given up again after a spell of silence. Tone changes go to a SquareWave that
 * the device owns and SDL's audio callback renders from. A failed opening is remembered and not
 * tried again.
 */
#include "platform/host/sdl/speaker.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/host/sdl/square_wave.h"

namespace platform::sdl {

namespace {

constexpr int kAudioRate = 48000;
constexpr auto kQuiet = std::chrono::seconds(2);

void audioCallback(void* userdata, Uint8* stream, int len) {
  // SDL counts in bytes: 2048 of them are 512 mono samples.
  static_cast<SquareWave*>(userdata)->render(reinterpret_cast<float*>(stream),
                                             len / int(sizeof(float)));
}

}  // namespace

struct Speaker::Device {
  SDL_AudioDeviceID id = 0;
  std::unique_ptr<SquareWave> wave;
  // Closing the device ends the callbacks, so it must come before the members go and free the wave
  // they render from.
  ~Device() {
    if (id) SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

namespace {

// Opens the default sound device; null where there is none. The sound
// libraries tell the terminal at length when there is no card, over the
// menu's picture: they are kept quiet meanwhile.
std::unique_ptr<Speaker::Device> openDevice() {
  std::fflush(stderr);
  int savedStderr = dup(STDERR_FILENO);
  int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Without a saved copy stderr could not be put back, so it is then left alone.
  if (savedStderr >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
  if (devNull >= 0) close(devNull);
  std::unique_ptr<Speaker::Device> d;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    d = std::make_unique<Speaker::Device>();
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = audioCallback;
    d->wave = std::make_unique<SquareWave>(kAudioRate);
    want.userdata = d->wave.get();
    // No format changes are allowed, so SDL converts and the callback can count on mono floats at
    // kAudioRate.
    d->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (d->id) {
      SDL_PauseAudioDevice(d->id, 0);
    } else {
      d.reset();
    }
  }
  if (savedStderr >= 0) {
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
  }
  return d;
}

}  // namespace

Speaker::Speaker() = default;
Speaker::~Speaker() = default;

bool Speaker::open() const {
  return device_ != nullptr;
}

bool Speaker::setTone(bool on, uint16_t divisor) {
  if (on && !device_ && !unavailable_) {
    device_ = openDevice();
    unavailable_ = !device_;
  }
  if (!device_) return false;
  device_->wave->setTone(on, toneFrequency(divisor));
  sounding_ = on;
  // Each further "off" restarts the two seconds that closeWhenQuiet waits.
  if (!on) silentSince_ = std::chrono::steady_clock::now();
  return true;
}

void Speaker::close() {
  device_.reset();
}

void Speaker::closeWhenQuiet() {
  if (device_ && !sounding_ && std::chrono::steady_clock::now() - silentSince_ > kQuiet) {
    device_.reset();
  }
}

}  // namespace platform::sdl
