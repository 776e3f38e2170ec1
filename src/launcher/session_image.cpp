#include "launcher/session_image.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "common/reraise.h"
#include "platform/pc.h"

namespace launcher {
namespace {

// Read by the signal handlers: plain storage, no allocation.
char imagePathForSignals[4096];
volatile sig_atomic_t runningChild = 0;
volatile sig_atomic_t pendingSignal = 0;
volatile sig_atomic_t pendingSince = 0;  // seconds of the monotonic clock

long monotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return long(t.tv_sec);
}

void onTerminatingSignal(int sig) {
  // A hang-up or SIGTERM while a child runs is the child's to answer (the
  // menu saves and ends): the launcher ends when it has. The same signal
  // again at once (a hang-up comes from the kernel and from the shell) is
  // the same request; a later one, or one between runs, ends it at once.
  if (runningChild > 0 && (sig == SIGTERM || sig == SIGHUP)) {
    if (pendingSignal == 0) {
      pendingSignal = sig;
      pendingSince = sig_atomic_t(monotonicSeconds());
      kill(pid_t(runningChild), sig);
      return;
    }
    if (sig == pendingSignal && monotonicSeconds() - pendingSince < 2) return;
  }
  if (imagePathForSignals[0] != 0) unlink(imagePathForSignals);
  if (runningChild > 0 && (sig == SIGTERM || sig == SIGHUP)) kill(pid_t(runningChild), sig);
  signal(sig, SIG_DFL);
  raise(sig);
}

bool makePrivateDir(const std::string& dir, std::string& error) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot make the folder " + dir + ": " + strerror(errno);
    return false;
  }
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = dir + " is not a folder";
    return false;
  }
  if (st.st_uid != geteuid()) {
    error = "the folder " + dir + " belongs to another user";
    return false;
  }
  if ((st.st_mode & 0077) != 0 && chmod(dir.c_str(), 0700) != 0) {
    error = "cannot close the folder " + dir + " to other users: " + strerror(errno);
    return false;
  }
  return true;
}

// The kernel's start time of a process (in clock ticks since boot), from
// /proc/PID/stat; empty when there is no such process.
std::string startTimeOf(pid_t pid) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[1024];
  ssize_t n = read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (n <= 0) return {};
  buffer[n] = 0;
  // The name in parentheses may hold blanks and parentheses: fields count
  // from the last ')'; the start time is field 22, the 20th after it.
  const char* p = std::strrchr(buffer, ')');
  for (int field = 2; p != nullptr && field < 22; ++field) p = std::strchr(p + 1, ' ');
  if (p == nullptr) return {};
  ++p;
  return std::string(p, std::strcspn(p, " "));
}

// "pc-PID-START-RANDOM.img", or "pc-PID-RANDOM.img" as older launchers
// named it: whether that process is still the one that made it.
bool ownerAlive(const std::string& name) {
  unsigned long pid = 0;
  char* end = nullptr;
  pid = std::strtoul(name.c_str() + 3, &end, 10);
  if (pid == 0 || pid > 0x7FFFFFFF || *end != '-') return true;  // not ours to judge
  std::string now = startTimeOf(pid_t(pid));
  if (now.empty()) return kill(pid_t(pid), 0) == 0 || errno != ESRCH;
  const char* start = end + 1;
  const char* dash = std::strchr(start, '-');
  if (dash == nullptr) return true;  // older name: the pid alone
  return std::string(start, size_t(dash - start)) == now;
}

// A session that ended without its clean-up (SIGKILL, a power cut) left its
// image. An image is another session's while that session's launcher holds
// its lock, or while the process named in it, started when the name says,
// lives (it takes the lock right after making the file).
void removeImagesOfEndedSessions(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.rfind("pc-", 0) != 0 || name.size() < 8 ||
        name.compare(name.size() - 4, 4, ".img") != 0) {
      continue;
    }
    std::string path = dir + "/" + name;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        !ownerAlive(name)) {
      unlink(path.c_str());
    }
    ::close(fd);
  }
  closedir(d);
}

}  // namespace

bool privateRuntimeDir(std::string& dir, std::string& error) {
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  // A variable naming a folder that is not there is as good as none.
  if (runtimeDir != nullptr && runtimeDir[0] == '/' && stat(runtimeDir, &st) == 0 &&
      S_ISDIR(st.st_mode)) {
    dir = std::string(runtimeDir) + "/morvel";
  } else {
    dir = "/tmp/morvel-" + std::to_string(geteuid());
  }
  return makePrivateDir(dir, error);
}

std::unique_ptr<SessionImage> SessionImage::create(const std::string& dir,
                                                   const platform::PcConfig& config,
                                                   std::string& error) {
  removeImagesOfEndedSessions(dir);
  std::unique_ptr<SessionImage> s(new SessionImage);
  std::random_device random;
  const std::string started = startTimeOf(getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[96];
    std::snprintf(name, sizeof name, "/pc-%d-%s-%08x.img", int(getpid()), started.c_str(),
                  unsigned(random()));
    std::string path = dir + name;
    bool created = false;
    auto image = platform::PcImage::openOrCreate(path, config, error, &created);
    if (image == nullptr) {
      struct stat st {};
      if (lstat(path.c_str(), &st) == 0) continue;  // a name in use: another one
      return nullptr;
    }
    if (!created) continue;  // someone else's image: leave it alone
    s->image_ = std::move(image);
    s->path_ = path;
    break;
  }
  if (s->image_ == nullptr) {
    error = "cannot find a free name for the PC image in " + dir;
    return nullptr;
  }
  // Kept open to see the file's size: a mapping read past a shortened
  // file's end is a SIGBUS.
  s->fd_ = ::open(s->path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (s->fd_ < 0) {
    error = "cannot open the PC image " + s->path_ + ": " + strerror(errno);
    return nullptr;
  }
  // Held while this launcher lives: the sign to later starts that the image
  // is in use. The descriptor is closed on exec, so the lock dies with it.
  if (flock(s->fd_, LOCK_EX | LOCK_NB) != 0) {
    error = "cannot lock the PC image " + s->path_ + ": " + strerror(errno);
    return nullptr;
  }
  if (s->path_.size() < sizeof imagePathForSignals) {
    std::memcpy(imagePathForSignals, s->path_.c_str(), s->path_.size() + 1);
  }
  // Power-on: the BIOS fills vectors, BIOS data and the text screen.
  { platform::Pc pc(*s->image_); }
  s->image_->flush();
  return s;
}

bool SessionImage::intact(std::string& error) const {
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    error = "cannot look at the PC image " + path_ + ": " + strerror(errno);
    return false;
  }
  const off_t size = off_t(platform::kImageHeaderSize) + platform::kImageMemorySize;
  if (st.st_size != size) {
    error = "the PC image " + path_ + " was damaged: it is " + std::to_string(st.st_size) +
            " bytes long, not " + std::to_string(size);
    return false;
  }
  return true;
}

SessionImage::~SessionImage() {
  if (fd_ >= 0) ::close(fd_);
  image_.reset();
  unlink(path_.c_str());
  imagePathForSignals[0] = 0;
}

void installCleanupHandlers() {
  struct sigaction sa {};
  sa.sa_handler = onTerminatingSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(sig, &sa, nullptr);
}

void setRunningChild(pid_t pid) {
  runningChild = pid;
}

int pendingTerminatingSignal() {
  return pendingSignal;
}

void endByPendingSignal() {
  int sig = pendingSignal;
  if (sig == 0) return;
  reraiseWithDefault(sig);
}

}  // namespace launcher
