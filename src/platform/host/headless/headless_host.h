#pragma once
// The headless front-end: no window, virtual time, input from the script.
// Given another host (the window), it plays the script in that host's real
// time instead, passing every idle the script does not use on to it.
#include <chrono>
#include <cstdint>
#include <utility>

#include "platform/host/headless/script_runner.h"
#include "platform/host/host.h"

namespace platform {

class ScriptedHost : public Host {
 public:
  // `script` and `inner` must outlive the host; `inner` null: virtual time.
  explicit ScriptedHost(ScriptRunner& script, Host* inner = nullptr);

  // An input idle goes to the script first. In virtual time every idle the
  // script does not use lets one tick pass; in real time the window sleeps
  // and the ticks it delivers are counted for the script's waits.
  void idle(Pc& pc, Poll poll) override;
  void pointerMoved(Pc& pc, int glassX, int glassY) override;
  void speakerChanged(Pc& pc) override;
  void shutdown(Pc& pc, int exitCode) override;
  void watchDescriptor(int fd) override {
    if (inner_) inner_->watchDescriptor(fd);
  }
  std::string clipboardText() override { return inner_ ? inner_->clipboardText() : std::string(); }

 private:
  ScriptRunner& script_;
  Host* inner_;
  using Clock = std::chrono::steady_clock;
  // Exact play: whether this idle lets a tick pass (a wait under way, or a
  // program that has gone on too long without).
  bool exactTickDue();
  void tick(Pc& pc);
  int idlesWithoutTicks_ = 0;
  Clock::time_point nextTick_{};  // exact play in real time: when the next may come
};

}  // namespace platform
