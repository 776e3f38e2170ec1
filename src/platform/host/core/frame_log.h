#pragma once
// MORVEL_FRAME_LOG=FILE: one line appended per frame shown and per key or
// button handed to the program, with the real-time clock in nanoseconds, so
// that a benchmark can time a key to the frame that shows it. A detailed log
// also gives each line the frame's size in bytes and the time it took to
// draw and encode in nanoseconds (0 for input).
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace platform::core {

class FrameLog {
 public:
  FrameLog() = default;
  ~FrameLog() { close(); }
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  // Opens the file MORVEL_FRAME_LOG names, if any.
  void openFromEnvironment(bool detailed);
  void close();
  bool open() const { return file_ != nullptr; }

  // `what`: "frame" or "key".
  void write(const char* what, size_t bytes = 0, int64_t encodeNs = 0);

 private:
  std::FILE* file_ = nullptr;
  bool detailed_ = false;
};

}  // namespace platform::core
