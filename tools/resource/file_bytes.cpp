/*
 * Reads a file through one descriptor that is checked after opening, so the file tested is the
 * file read.
 */
#include "file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace resource {

bool readFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes,
                   std::string& error) {
  bytes.clear();
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot open (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // st starts zeroed, so a failed fstat gives the second message.
    error = path + (S_ISDIR(st.st_mode) ? ": is a folder, not a file" : ": not a regular file");
    return false;
  }
  uint8_t chunk[65536];
  // Going on past maxBytes shows that the file is too long; a whole chunk may overshoot, hence the
  // trim below.
  while (bytes.size() <= maxBytes) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": cannot read (" + std::strerror(errno) + ")";
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  if (bytes.size() > maxBytes + 1) bytes.resize(maxBytes + 1);
  return true;
}

bool pathExists(const std::string& path) {
  struct stat st {};
  // lstat does not follow a link, so a dangling one counts as present.
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace resource
