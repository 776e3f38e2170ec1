#pragma once
// What the emulated PC needs from the machine it runs on. Every operation does
// nothing by default, so a plain Host is a machine with no screen, no keyboard
// and no speaker, whose clock only moves when the program waits.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class Pc;

// The kind of poll that found nothing new and so became an idle point.
enum class Poll : uint8_t { Keyboard, Mouse, Clock };

class Host {
 public:
  virtual ~Host() = default;
  // The program polled and found nothing new: deliver input, let time pass,
  // present a frame if the display changed, and sleep if there is nothing to do.
  // The default advances the virtual clock by one tick.
  virtual void idle(Pc& pc, Poll poll);
  // The program moved the driver's pointer (int 33h function 04h) to a
  // position whose place on the glass is (glassX, glassY).
  virtual void pointerMoved(Pc&, int /*glassX*/, int /*glassY*/) {}
  // Port 61h or PIT channel 2 changed.
  virtual void speakerChanged(Pc&) {}
  // The process is about to end (exit code given): flush what must be kept.
  virtual void shutdown(Pc&, int /*exitCode*/) {}
  // A script plays its waits on this front-end's real clock: it must never
  // sleep past a tick, even while the program is at rest.
  virtual void keepTicking() {}
  // A recording plays on this front-end while `playing()`: its clock raises
  // no ticks (the recording's come where they came when it was recorded,
  // however fast the machine) and the device's keys, buttons and pointer do
  // not reach the program (a person watching changes nothing).
  virtual void playRecording(std::function<bool()> /*playing*/) {}

  // For a program that also waits on a descriptor of its own (the launcher's
  // console and its pseudo-terminal): input on `fd` ends an idle's sleep as
  // a key would; -1 stops watching.
  virtual void watchDescriptor(int /*fd*/) {}
  // The text the user pastes (UTF-8), empty when there is none.
  virtual std::string clipboardText() { return {}; }
};

}  // namespace platform
