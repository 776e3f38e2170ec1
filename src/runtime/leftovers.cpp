#include "runtime/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "runtime/host_paths.h"

namespace runtime {
namespace {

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
  int64_t sinceBoot = int64_t(ticks / (unsigned long long)hz) * 1000000000 +
                      int64_t(ticks % (unsigned long long)hz) * (1000000000 / hz);
  return nanoseconds(CLOCK_REALTIME) - (nanoseconds(CLOCK_BOOTTIME) - sinceBoot);
}

void removeHostLeftovers(const std::string& hostDir, const NameTest& matches) {
  const int64_t started = processStartNanoseconds();
  if (started <= 0) return;
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) return;
  while (dirent* e = readdir(dir)) {
    if (!matches(e->d_name)) continue;
    struct stat st {};
    if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    int64_t changed = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || changed >= started) continue;
    unlinkat(dirfd(dir), e->d_name, 0);
  }
  closedir(dir);
}

void removeLeftovers(std::string_view dosDir, const NameTest& matches) {
  std::string host;
  bool isDirectory = false;
  if (hostPathOf(dosDir, host, isDirectory) == 0 && isDirectory) removeHostLeftovers(host, matches);
}

}  // namespace runtime
