/*
 * Opens a file, judges the open descriptor, then reads it in pieces of up to 8192 bytes. The limit
 * is checked against the reported size and again before each piece is appended, since the file can
 * grow in between. On any result but Read, the caller gets empty bytes and a message in error.
 */
#include "launcher/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace launcher {
namespace {

// What the opened descriptor is, not what the name was when looked at.
bool refusedKind(int fd, const std::string& path, size_t limit, const std::string& what,
                 std::string& error) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    error = path + " is a folder, not " + what;
  } else if (!S_ISREG(st.st_mode)) {
    error = path + " is not a regular file";
  } else if (uint64_t(st.st_size) > limit) {
    error = path + " has " + std::to_string(st.st_size) + " bytes; " + what + " has at most " +
            std::to_string(limit);
  } else {
    return false;
  }
  return true;
}

}  // namespace

FileRead readBoundedFile(const std::string& path, size_t limit, const std::string& what,
                         std::string& bytes, std::string& error) {
  bytes.clear();
  // Without blocking, so that a FIFO is refused rather than waited on.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Saved before the message is built, because the string work may change errno and the choice
    // between Missing and Refused depends on it.
    int e = errno;
    error = "cannot read " + path + ": " + std::strerror(e);
    return e == ENOENT ? FileRead::Missing : FileRead::Refused;
  }
  bool ok = !refusedKind(fd, path, limit, what, error);
  char buffer[8192];
  while (ok) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    // A signal that interrupts the read is no failure; the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      ok = false;
    } else if (n == 0) {
      break;
    } else if (bytes.size() + size_t(n) > limit) {
      error = path + " grew past " + std::to_string(limit) + " bytes while read";
      ok = false;
    } else {
      bytes.append(buffer, size_t(n));
    }
  }
  close(fd);
  // Pieces read before a failure are dropped, so the caller does not get part of a file.
  if (!ok) bytes.clear();
  return ok ? FileRead::Read : FileRead::Refused;
}

}  // namespace launcher
