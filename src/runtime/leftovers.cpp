/*
 * Locks and marks folders, and removes files left there by earlier processes. DOS folders are
 * locked through F2h and host folders through flock; either way removeIn runs only under the lock.
 * It compares each file's change time with the start of this process, worked out from the kernel's
 * boot-relative ticks. Locks are released by closing their handle, while the mark of a folder in
 * use is kept.
 */
#include "runtime/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "runtime/host_paths.h"
#include "runtime/scratch.h"

namespace runtime {
namespace {

constexpr uint8_t kFolderLocks = 0xF2;

// `cx` is the wait in milliseconds for a lock and zero for the marks. The registers go back to the
// caller, who reads the handle from AX or the answer from CX.
uint16_t askForLock(uint8_t how, std::string_view dosDir, uint16_t cx, machine::Regs& r) {
  if (!scratch::putPath(scratch::kPathA, dosDir)) return 3;
  r.setAh(kFolderLocks);
  r.setAl(how);
  r.cx = cx;
  r.ds = scratch::kSegment;
  r.dx = scratch::kPathA;
  return scratch::dos(r);
}

// A folder's DOS name ends in a backslash; F2h takes it without one, except
// for a root ("C:\").
std::string_view withoutSlash(std::string_view dir) {
  // "C:\USR\" becomes "C:\USR", while "C:\" has only three characters and stays.
  if (dir.size() > 3 && (dir.back() == '\\' || dir.back() == '/')) dir.remove_suffix(1);
  return dir;
}

void removeIn(const std::string& hostDir, const NameTest& matches) {
  const int64_t started = processStartNanoseconds();
  // Without a start time no file can be told to be old, so nothing is removed.
  if (started <= 0) return;
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) return;
  while (dirent* e = readdir(dir)) {
    if (!matches(e->d_name)) continue;
    struct stat st {};
    // Links are examined themselves, not followed, so the regular-file test below leaves them
    // alone.
    if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    int64_t changed = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // A file changed at or after the start may belong to a running process and is kept.
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || changed >= started) continue;
    unlinkat(dirfd(dir), e->d_name, 0);
  }
  closedir(dir);
}

int64_t nanoseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

int64_t processStartNanoseconds() {
  // Field 22 of /proc/self/stat: clock ticks from boot to the start. The
  // command name in field 2 may hold blanks, so fields count from its ')'.
  std::FILE* f = std::fopen("/proc/self/stat", "re");
  if (f == nullptr) return 0;
  char line[1024];
  size_t n = std::fread(line, 1, sizeof line - 1, f);
  std::fclose(f);
  line[n] = 0;
  const char* p = std::strrchr(line, ')');
  if (p == nullptr) return 0;
  // After ')': the state (field 3), then fields 4 on; the start is field 22.
  unsigned long long ticks = 0;
  // The first blank after ')' makes this 3, so the value after the blank that makes it 22 is the
  // start.
  int field = 2;
  for (const char* q = p + 1; *q != 0 && field < 22; ++q) {
    if (*q == ' ') {
      ++field;
      if (field == 22) ticks = std::strtoull(q + 1, nullptr, 10);
    }
  }
  if (field != 22 || ticks == 0) return 0;
  long hz = sysconf(_SC_CLK_TCK);
  if (hz <= 0) return 0;
  // Seconds and remainder are converted apart to avoid overflowing: 12345 ticks at 100 a second
  // give 123 s plus 45 * 10000000 ns, or 123.45 s.
  int64_t sinceBoot = int64_t(ticks / (unsigned long long)hz) * 1000000000 +
                      int64_t(ticks % (unsigned long long)hz) * (1000000000 / hz);
  // The time since the start, measured on the boot clock, is taken off the present real time.
  return nanoseconds(CLOCK_REALTIME) - (nanoseconds(CLOCK_BOOTTIME) - sinceBoot);
}

uint16_t lockFolder(std::string_view dosDir, uint16_t waitMs, uint16_t& handle) {
  machine::Regs r;
  if (uint16_t e = askForLock(0x00, withoutSlash(dosDir), waitMs, r)) return e;
  handle = r.ax;
  return 0;
}

void unlockFolder(uint16_t handle) {
  machine::Regs r;
  r.setAh(0x3E);
  r.bx = handle;
  scratch::dos(r);
}

uint16_t markFolderInUse(std::string_view dosDir, bool& others) {
  machine::Regs r;
  if (uint16_t e = askForLock(0x01, withoutSlash(dosDir), 0, r)) return e;
  // The handle stays open: the mark lasts as long as the program.
  others = r.cx != 0;
  return 0;
}

uint16_t folderMarked(std::string_view dosDir, bool& marked) {
  machine::Regs r;
  if (uint16_t e = askForLock(0x02, withoutSlash(dosDir), 0, r)) return e;
  marked = r.cx != 0;
  return 0;
}

HostFolderLock::HostFolderLock(const std::string& hostDir, int waitMs) {
  // The lock belongs to this descriptor, so it stays open until the destructor, and closing it
  // there releases the lock.
  fd_ = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  // Polls every 2 ms instead of blocking, so the wait can end; with `waitMs` 0 a busy lock fails
  // after one try.
  while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // A file system without locks: as DOS's F2h, the lock is as good as held.
    if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS) break;
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    if (std::chrono::steady_clock::now() >= until) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  held_ = true;
}

HostFolderLock::~HostFolderLock() {
  if (fd_ >= 0) close(fd_);
}

void removeHostLeftovers(const std::string& hostDir, const NameTest& matches) {
  HostFolderLock lock(hostDir, 0);
  if (lock.held()) removeIn(hostDir, matches);
}

void removeLeftovers(std::string_view dosDir, const NameTest& matches) {
  uint16_t handle = 0;
  if (lockFolder(dosDir, 0, handle) != 0) return;
  std::string host;
  bool isDirectory = false;
  // The host path is asked under the lock, and the lock is given back even when there is no such
  // folder.
  if (hostPathOf(dosDir, host, isDirectory) == 0 && isDirectory) removeIn(host, matches);
  unlockFolder(handle);
}

}  // namespace runtime
