// The PC speaker on the host's sound device.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/bios/timer.h"
#include "platform/host/sdl/sdl_host.h"

namespace platform {

namespace {

constexpr int kAudioRate = 48000;
// A device left open plays silence for ever, waking the sound system every
// few milliseconds; so it is closed once the speaker has been quiet this long.
constexpr auto kAudioIdle = std::chrono::seconds(2);

void audioCallback(void* userdata, Uint8* stream, int len) {
  static_cast<sdl::SquareWave*>(userdata)->render(reinterpret_cast<float*>(stream),
                                                  len / int(sizeof(float)));
}

}  // namespace

void SdlHost::openAudio() {
  // The sound libraries tell the terminal at length when there is no card;
  // they are kept quiet while the device opens.
  std::fflush(stderr);
  int savedStderr = dup(STDERR_FILENO);
  int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (savedStderr >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
  if (devNull >= 0) close(devNull);
  bool opened = openAudioDevice();
  if (savedStderr >= 0) {
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
  }
  if (!opened) {
    // No sound device is no error: the speaker is simply not heard.
    audioUnavailable_ = true;
    if (audioReady_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioReady_ = false;
  }
}

bool SdlHost::openAudioDevice() {
  if (!audioReady_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioReady_ = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;  // about 10 ms: a tone starts when the program asks
  want.callback = audioCallback;
  auto wave = std::make_unique<sdl::SquareWave>(kAudioRate);
  want.userdata = wave.get();
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!audio_) return false;
  wave_ = std::move(wave);
  SDL_PauseAudioDevice(audio_, 0);
  return true;
}

void SdlHost::closeAudio() {
  if (audio_) SDL_CloseAudioDevice(audio_);
  audio_ = 0;
  wave_.reset();
}

void SdlHost::closeAudioWhenQuiet(Pc& pc) {
  if (audio_ && !pc.timer().speakerOn() && Clock::now() - silentSince_ > kAudioIdle) closeAudio();
}

void SdlHost::speakerChanged(Pc& pc) {
  bool on = pc.timer().speakerOn();
  if (on && !audio_ && !audioUnavailable_) openAudio();
  if (!wave_) return;
  wave_->setTone(on, sdl::toneFrequency(pc.timer().channel2Divisor()));
  silentSince_ = Clock::now();
}

}  // namespace platform
