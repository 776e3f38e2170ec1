#include "runtime/exe_patch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/dos/dos_errors.h"
#include "runtime/host_paths.h"
#include "runtime/leftovers.h"

namespace runtime {
namespace {

namespace err = platform::dosError;
using platform::dosErrorFromErrno;
using platform::DosOp;

constexpr int kCleanupSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t kUniqueLetters = 6;  // the XXXXXX that mkstemp fills

// The copy being written, for the signal handler: plain storage.
char copyForSignals[4096];

void onSignalDuringCopy(int sig) {
  if (copyForSignals[0] != 0) unlink(copyForSignals);
  signal(sig, SIG_DFL);
  raise(sig);
}

// While the copy exists, a termination signal removes it before the
// process ends; the handlers in place before come back afterwards.
class CopyGuard {
 public:
  CopyGuard() {
    struct sigaction sa {};
    sa.sa_handler = onSignalDuringCopy;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(kCleanupSignals); ++i) {
      sigaction(kCleanupSignals[i], &sa, &previous_[i]);
      // A signal the process was told to ignore stays ignored.
      if (previous_[i].sa_handler == SIG_IGN) sigaction(kCleanupSignals[i], &previous_[i], nullptr);
    }
  }
  ~CopyGuard() {
    copyForSignals[0] = 0;
    for (size_t i = 0; i < std::size(kCleanupSignals); ++i)
      sigaction(kCleanupSignals[i], &previous_[i], nullptr);
  }
  // mkstemp with the signals held, so that no signal comes between the
  // file's making and its name being known to the handler.
  int make(std::string& path) {
    sigset_t block, old;
    sigemptyset(&block);
    for (int sig : kCleanupSignals) sigaddset(&block, sig);
    sigprocmask(SIG_BLOCK, &block, &old);
    int fd =
        path.size() < sizeof copyForSignals ? mkstemp(path.data()) : (errno = ENAMETOOLONG, -1);
    int e = errno;
    if (fd >= 0) std::memcpy(copyForSignals, path.c_str(), path.size() + 1);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    errno = e;
    return fd;
  }

 private:
  struct sigaction previous_[std::size(kCleanupSignals)]{};
};

// Whether the user may write the file itself: the owner by its owner bit,
// anyone else as the system decides, and nobody a file without write bits,
// which DOS shows as read-only. Replacing such a file would go round that.
bool userMayWrite(const std::string& path, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return false;
  if (st.st_uid == geteuid()) return (st.st_mode & S_IWUSR) != 0;
  return access(path.c_str(), W_OK) == 0;
}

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

// Said once the process has given its screen back (an exit handler runs
// after the front-end's end), so that it stays on the terminal.
std::string failureNote;

void sayFailure() {
  if (!failureNote.empty()) std::fprintf(stderr, "%s\n", failureNote.c_str());
}

uint16_t failed(const std::string& host, const std::string& reason, uint16_t error) {
  if (failureNote.empty()) std::atexit(sayFailure);
  failureNote = std::string(program_invocation_short_name) +
                ": the settings could not be kept in " + host + ": " + reason +
                "; the program file is as it was";
  return error;
}

uint16_t failed(const std::string& host, int e, DosOp op = DosOp::Other) {
  return failed(host, std::strerror(e), dosErrorFromErrno(e, op));
}

}  // namespace

uint16_t patchExecutable(std::string_view dosPath, uint32_t offset, const uint8_t* bytes,
                         uint16_t count) {
  std::string host;
  bool isDirectory = false;
  if (uint16_t e = hostPathOf(dosPath, host, isDirectory)) {
    return failed(std::string(dosPath), "DOS error " + std::to_string(e), e);
  }
  if (isDirectory) return failed(host, "it is a folder", err::kAccessDenied);

  int from = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return failed(host, errno);
  struct stat st {};
  if (fstat(from, &st) != 0) {
    int e = errno;
    close(from);
    return failed(host, e);
  }
  // The bytes belong inside the file; a patch past its end would only
  // lengthen the executable.
  if (uint64_t(offset) + count > uint64_t(st.st_size)) {
    close(from);
    return failed(host, "the place to write lies past its end", err::kSeekError);
  }
  if (!userMayWrite(host, st)) {
    close(from);
    return failed(host, "it is read-only", err::kAccessDenied);
  }
  std::string temp = host + ".XXXXXX";
  // Held from the copy's making to its rename: a start's removal of
  // leftovers leaves the folder alone meanwhile.
  const HostFolderLock folder(host.substr(0, std::max<size_t>(host.rfind('/'), 1)), 5000);
  CopyGuard guard;
  int to = guard.make(temp);
  if (to < 0) {
    int e = errno;
    close(from);
    return failed(host, e, DosOp::Write);
  }
  bool done = fchmod(to, st.st_mode & 07777) == 0 && copyPatched(from, to, offset, bytes, count);
  int e = errno;
  close(from);
  if (close(to) != 0 && done) {
    done = false;
    e = errno;
  }
  if (done && rename(temp.c_str(), host.c_str()) != 0) {
    done = false;
    e = errno;
  }
  if (!done) {
    unlink(temp.c_str());
    return failed(host, e, DosOp::Write);
  }
  return 0;
}

void removeLeftoverCopies(std::string_view dosPath) {
  std::string host;
  bool isDirectory = false;
  if (hostPathOf(dosPath, host, isDirectory) != 0 || isDirectory) return;
  const size_t slash = host.rfind('/');
  const std::string base = host.substr(slash + 1) + ".";
  removeHostLeftovers(slash == 0 ? "/" : host.substr(0, slash), [&base](std::string_view name) {
    if (name.size() != base.size() + kUniqueLetters || name.substr(0, base.size()) != base)
      return false;
    for (char c : name.substr(base.size())) {
      if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
  });
}

}  // namespace runtime
