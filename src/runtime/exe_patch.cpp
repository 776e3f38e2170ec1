#include "runtime/exe_patch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "machine/cpu.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_fs.h"

namespace runtime {
namespace {

namespace err = platform::dosError;
using platform::dosErrorFromErrno;
using platform::DosOp;

bool writeAll(int fd, const uint8_t* data, size_t n, off_t at) {
  while (n > 0) {
    ssize_t w = pwrite(fd, data, n, at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      return false;
    }
    data += w;
    n -= size_t(w);
    at += w;
  }
  return true;
}

// Copies `from` into `to`, then writes the patch; errno tells a failure.
bool copyPatched(int from, int to, uint32_t offset, const uint8_t* bytes, uint16_t count) {
  uint8_t buffer[65536];
  off_t at = 0;
  for (;;) {
    ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (!writeAll(to, buffer, size_t(n), at)) return false;
    at += n;
  }
  return writeAll(to, bytes, count, off_t(offset)) && fsync(to) == 0;
}

}  // namespace

uint16_t patchExecutable(std::string_view dosPath, uint32_t offset, const uint8_t* bytes,
                         uint16_t count) {
  platform::PcImage& image = machine::pc().image();
  platform::DosFileSystem fs(image);
  platform::DosPath path;
  const platform::ImageHeader& h = image.header();
  if (uint16_t e = fs.expand(dosPath, {h.dosCurrentDrive, h.currentDir}, path)) return e;
  platform::HostLookup found = fs.lookup(path);
  if (found.error) return found.error;
  if (!found.exists) return err::kFileNotFound;
  if (found.isDirectory) return err::kAccessDenied;

  int from = open(found.host.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return dosErrorFromErrno(errno);
  struct stat st {};
  if (fstat(from, &st) != 0) {
    int e = errno;
    close(from);
    return dosErrorFromErrno(e);
  }
  // The bytes belong inside the file; a patch past its end would only
  // lengthen the executable.
  if (uint64_t(offset) + count > uint64_t(st.st_size)) {
    close(from);
    return err::kSeekError;
  }
  std::string temp = found.host + ".XXXXXX";
  int to = mkstemp(temp.data());
  if (to < 0) {
    int e = errno;
    close(from);
    return dosErrorFromErrno(e, DosOp::Write);
  }
  bool done = fchmod(to, st.st_mode & 07777) == 0 && copyPatched(from, to, offset, bytes, count);
  int e = errno;
  close(from);
  if (close(to) != 0 && done) {
    done = false;
    e = errno;
  }
  if (done && rename(temp.c_str(), found.host.c_str()) != 0) {
    done = false;
    e = errno;
  }
  if (!done) {
    unlink(temp.c_str());
    return dosErrorFromErrno(e, DosOp::Write);
  }
  return 0;
}

}  // namespace runtime
