// Morvel's own F2h: locks on a folder, held by a handle of the folder. The
// write lock is an flock of the folder; the mark of a program at work is a
// shared record lock on its first byte, which every marker holds and a test
// for an exclusive one finds. The two kinds never meet on a local disk.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/dos/dos.h"
#include "platform/dos/dos_errors.h"

namespace platform {
namespace {

constexpr auto kRetry = std::chrono::milliseconds(2);

// Whether a record lock of another open of the folder covers its first byte.
bool markedElsewhere(int fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// A host that cannot lock at all: the lock is as good as held.
bool cannotLock(int err) {
  return err == ENOLCK || err == EINVAL || err == EOPNOTSUPP || err == ENOSYS || err == EBADF;
}

}  // namespace

void Dos::folderLocks(Regs& r) {
  const uint8_t how = r.al();
  if (how > 2) {
    fail(r, dosError::kInvalidFunction);
    return;
  }
  DosPath path;
  HostLookup found;
  if (!resolveExisting(r.ds, r.dx, r, path, found)) return;
  if (!found.isDirectory) {
    fail(r, dosError::kPathNotFound);
    return;
  }
  const int h = how == 2 ? 0 : freeHandle();
  if (h < 0) {
    fail(r, dosError::kTooManyOpenFiles);
    return;
  }
  int fd = ::open(found.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    fail(r, dosErrorFromErrno(errno));
    return;
  }
  if (how == 2) {
    r.cx = markedElsewhere(fd) ? 1 : 0;
    ::close(fd);
    ok(r);
    return;
  }
  if (how == 0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(r.cx);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      if (cannotLock(err)) break;
      if (err != EWOULDBLOCK && err != EINTR) {
        ::close(fd);
        fail(r, dosErrorFromErrno(err));
        return;
      }
      if (std::chrono::steady_clock::now() >= until) {
        ::close(fd);
        fail(r, dosError::kLockViolation);
        return;
      }
      std::this_thread::sleep_for(kRetry);
    }
  } else {
    // The own mark first, then the look for others: two programs that start
    // together both see the other.
    struct flock mark {};
    mark.l_type = F_RDLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = 0;
    mark.l_len = 1;
    ::fcntl(fd, F_OFD_SETLK, &mark);
    r.cx = markedElsewhere(fd) ? 1 : 0;
  }
  files_[h] = OpenFile{fd, 0};
  r.ax = uint16_t(h);
  ok(r);
}

}  // namespace platform
