/*
 * Appends time-stamped lines to a file chosen through the environment; while none is open, writes
 * do nothing.
 */
#include "platform/host/core/frame_log.h"

#include <time.h>

#include <cstdlib>

namespace platform::core {

void FrameLog::openFromEnvironment(bool detailed) {
  // Closing first releases an earlier file and leaves file_ null, so an unset variable or a failed
  // fopen simply keeps logging off.
  close();
  detailed_ = detailed;
  if (const char* path = std::getenv("MORVEL_FRAME_LOG"); path && *path) {
    file_ = std::fopen(path, "a");
  }
}

void FrameLog::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void FrameLog::write(const char* what, size_t bytes, int64_t encodeNs) {
  if (!file_) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  long long ns = (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
  if (detailed_) {
    std::fprintf(file_, "%s %lld %zu %lld\n", what, ns, bytes, (long long)encodeNs);
  } else {
    std::fprintf(file_, "%s %lld\n", what, ns);
  }
  // Flushed at once: the reader watches the file while the program runs.
  std::fflush(file_);
}

}  // namespace platform::core
