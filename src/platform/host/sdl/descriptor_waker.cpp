/*
 * A thread polls the watched descriptor beside an eventfd, and armed_ passes the turn between it
 * and the owner. Input clears armed_ and pushes an event; watch or rearm sets it and pokes the
 * eventfd, so that the poll starts again with the new state. mutex_ guards fd_, armed_ and stop_.
 */
#include "platform/host/sdl/descriptor_waker.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace platform::sdl {

DescriptorWaker::DescriptorWaker(uint32_t eventType) : eventType_(eventType) {
  control_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (control_ >= 0) thread_ = std::thread([this] { run(); });
}

DescriptorWaker::~DescriptorWaker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  // The poke follows stop_, so that the woken thread finds it set and the join can return.
  poke();
  if (thread_.joinable()) thread_.join();
  if (control_ >= 0) close(control_);
}

void DescriptorWaker::poke() {
  if (control_ < 0) return;
  uint64_t one = 1;
  ssize_t unused = write(control_, &one, sizeof one);
  (void)unused;
}

void DescriptorWaker::watch(int fd) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fd_ = fd;
    armed_ = true;
  }
  poke();
}

void DescriptorWaker::rearm() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (armed_) return;
    armed_ = true;
  }
  poke();
}

bool DescriptorWaker::hasInput() {
  std::lock_guard<std::mutex> lock(mutex_);
  return fd_ >= 0 && !armed_;
}

void DescriptorWaker::run() {
  for (;;) {
    int fd;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
      fd = armed_ ? fd_ : -1;
    }
    pollfd p[2] = {{control_, POLLIN, 0}, {fd, POLLIN, 0}};
    int n = poll(p, fd >= 0 ? 2 : 1, -1);
    if (n < 0 && errno != EINTR) return;
    if (p[0].revents) {
      uint64_t count;
      ssize_t unused = read(control_, &count, sizeof count);
      (void)unused;
      // A poke means the state may have changed: the descriptor's own result is dropped and polled
      // afresh in the next round.
      continue;
    }
    if (fd >= 0 && p[1].revents) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
      }
      SDL_Event e{};
      e.type = eventType_;
      SDL_PushEvent(&e);
    }
  }
}

}  // namespace platform::sdl
