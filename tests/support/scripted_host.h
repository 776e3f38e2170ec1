#pragma once
// A host front-end for tests: at every input poll that found nothing it takes
// the next step of a script (a key stored, a button pressed, a look at the
// screen), and a timer tick passes at every poll, so a test runs the
// program's own wait loops in virtual time. A program that still waits long
// after the script ended is a failure, not a hang.
#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/host/host.h"
#include "platform/pc.h"

namespace support {

class ScriptedHost : public platform::Host {
 public:
  void then(std::function<void()> step) { script_.push_back(std::move(step)); }
  // A few polls for the program's wait loop to follow what the script just did.
  void settle(int polls = 4) {
    for (int i = 0; i < polls; ++i) then([] {});
  }
  size_t stepsLeft() const { return script_.size(); }
  long polls() const { return polls_; }

  void idle(platform::Pc& pc, platform::Poll poll) override {
    pc.timerTick();
    ++polls_;
    if (poll == platform::Poll::Clock) return;
    if (!script_.empty()) {
      auto step = std::move(script_.front());
      script_.pop_front();
      step();
    } else if (++idleAfterScript_ > kPollsAfterScript) {
      throw std::runtime_error("the program still waits after the script ended");
    }
  }

 protected:
  static constexpr int kPollsAfterScript = 2000;
  std::deque<std::function<void()>> script_;
  int idleAfterScript_ = 0;
  long polls_ = 0;
};

}  // namespace support
