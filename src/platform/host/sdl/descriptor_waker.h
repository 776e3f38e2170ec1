#pragma once
// Wakes the window's event wait when a descriptor has input: a thread polls
// the descriptor and pushes an SDL event, then waits until the owner has
// read what came (rearm) before it polls again, so that unread input does
// not keep the thread, and the owner, spinning.
//
// The event only interrupts a wait; any pump of the queue may take it. What
// counts is the state: the owner asks hasInput() right before it waits, so
// that input seen before the wait is never slept through.
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform::sdl {

class DescriptorWaker {
 public:
  // `eventType`: the SDL event it pushes (registered by the caller).
  explicit DescriptorWaker(uint32_t eventType);
  ~DescriptorWaker();
  DescriptorWaker(const DescriptorWaker&) = delete;
  DescriptorWaker& operator=(const DescriptorWaker&) = delete;

  // The descriptor to watch; -1 watches none.
  void watch(int fd);
  // The owner is about to wait again: the input that woke it has been read.
  void rearm();
  // The descriptor had input since the last rearm (its event may have been
  // taken already).
  bool hasInput();

 private:
  void run();
  void poke();

  uint32_t eventType_;
  int control_ = -1;  // eventfd that interrupts the thread's poll
  std::mutex mutex_;
  int fd_ = -1;
  bool armed_ = true;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace platform::sdl
