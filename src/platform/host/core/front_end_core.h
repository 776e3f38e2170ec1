#pragma once
// What every real-time front-end does alike, composed from the pieces beside
// it: the timer ticks on the real clock from the host's time of day, the
// input queue, the frame pacing, the rest policy and the frame log, and the
// rhythm of an idle point of the program: hand over input and ticks, show a
// frame when one is due, and sleep until the next thing that can change
// what the program sees. A front-end supplies the rest as a Face: how it
// reads its device, shows a frame and what else may wake it.
#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/host/core/frame_log.h"
#include "platform/host/core/input_queue.h"
#include "platform/host/core/rest.h"
#include "platform/host/core/tick_clock.h"
#include "platform/host/host.h"

namespace platform {
class Pc;
}

namespace platform::core {

using Clock = std::chrono::steady_clock;

// The PC's timer on the host's clock.
class PcClock {
 public:
  // The BIOS clock counts from midnight of the host's local time.
  void start(Pc& pc, Clock::time_point now);
  // Raises the ticks due by `now` (none while interrupts are off). A hook of
  // the program runs on every tick, so a stall is caught up a few at a time
  // and a long one dropped; with none, nobody but the BIOS counts them, and
  // all come at once, so the clock is right when the front-end wakes.
  // `missed`: the front-end let them pass unseen while the program rested;
  // all of them are raised now (as far as a stall allows), in order.
  bool raise(Pc& pc, Clock::time_point now, bool missed = false);
  Clock::time_point nextDue() const { return ticks_.nextDue(); }
  // While `paused()` no tick is raised; those that fall due are let go, so
  // that no burst follows.
  void pause(std::function<bool()> paused) { paused_ = std::move(paused); }
  // When the n-th tick from now falls due.
  Clock::time_point dueIn(uint64_t n) const { return ticks_.dueIn(n); }
  uint64_t raised() const { return ticks_.raised(); }

 private:
  TickClock ticks_;
  std::function<bool()> paused_;
};

// When the display is shown: when it changed or the front-end lost its
// picture, at most once a frame period.
class FramePacer {
 public:
  void setPeriod(Clock::duration period) { period_ = period; }
  // The front-end must show the picture again (a resize, a lost texture).
  void repaint() { repaint_ = true; }
  bool changed(Pc& pc) const;
  bool pending(Pc& pc) const { return changed(pc) || repaint_; }
  bool due(Pc& pc, Clock::time_point now) const;
  // When the next frame may be shown, max when none is pending.
  Clock::time_point next(Pc& pc) const;
  // The display of `generation` is what the front-end shows now.
  void shown(uint64_t generation);
  void shownAt(Clock::time_point when) { last_ = when; }

 private:
  Clock::duration period_ = std::chrono::microseconds(16667);
  uint64_t generation_ = 0;
  bool once_ = false;
  bool repaint_ = false;
  Clock::time_point last_{};
};

class FrontEndCore {
 public:
  class Face {
   public:
    virtual ~Face() = default;
    // Takes what the device reported into the input queue, waiting up to
    // `timeoutMs` for something to come (-1: until it does; 0: not at all).
    virtual void read(Pc& pc, int timeoutMs) = 0;
    // Shows the display; `changed`: it is not the one shown last.
    virtual void present(Pc& pc, bool changed) = 0;
    // The front-end's own next wake-up (a lone ESC to decide, a sound
    // device to close), max for none. `resting`: the program awaits input
    // and nothing else needs the clock.
    virtual Clock::time_point wakeBy(bool /*resting*/, Clock::time_point /*now*/) {
      return Clock::time_point::max();
    }
    // After every sleep.
    virtual void woke() {}
    // Input that waits for the program outside the queue (a descriptor the
    // program reads itself): the idle returns instead of sleeping.
    virtual bool inputElsewhere() { return false; }
  };

  struct Options {
    InputQueue::Rules input;
    bool detailedLog = false;
    // The front-end draws the text cursor and blinking characters in the
    // phases of the tick count (a terminal blinks them by itself).
    bool drawsBlink = false;
  };
  FrontEndCore(Face& face, Options options);
  FrontEndCore(const FrontEndCore&) = delete;
  FrontEndCore& operator=(const FrontEndCore&) = delete;

  // Sets the time of day, starts the clock and opens the frame log.
  void start(Pc& pc);
  void idle(Pc& pc, Poll poll);

  InputQueue& input() { return input_; }
  const InputQueue& input() const { return input_; }
  FramePacer& frames() { return frames_; }
  FrameLog& log() { return log_; }
  PcClock& clock() { return clock_; }
  void keepTicking() { rest_.keepTicking(); }
  // Host::playRecording.
  void playRecording(std::function<bool()> playing) {
    clock_.pause(playing);
    input_.mute(std::move(playing));
  }

 private:
  bool handOver(Pc& pc, Poll poll, bool missedTicks = false);
  // When a sleep that lets the ticks pass unseen ends at the latest.
  Clock::time_point unseenUntil(Pc& pc, Clock::time_point now);
  void presentIfDue(Pc& pc, Clock::time_point now);

  Face& face_;
  InputQueue input_;
  FramePacer frames_;
  FrameLog log_;
  PcClock clock_;
  RestPolicy rest_;
  bool detailedLog_;
  bool drawsBlink_;
  bool actedLast_ = false;
  bool inputSinceUnseen_ = false;  // input handed over since ticks last went unseen
};

}  // namespace platform::core
