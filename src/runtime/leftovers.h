#pragma once
// Files that a process stopped by a signal or a kill left behind in the
// middle of replacing another (the copy of the executable, the new data
// file) are removed by a later start. A file still being written is told by
// the folder's write lock (DOS's Morvel F2h): every writer of such a file
// holds it from the file's making to its rename, and the removal runs only
// while it holds the lock itself, so it never sees another's half-made file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace runtime {

// The write lock of the DOS folder `dosDir`, waiting at most `waitMs`;
// 33 when another holds it all that time. Released by unlockFolder.
uint16_t lockFolder(std::string_view dosDir, uint16_t waitMs, uint16_t& handle);
void unlockFolder(uint16_t handle);
// Marks the folder as worked on by this program until it ends; `others`
// tells whether another program marks it too.
uint16_t markFolderInUse(std::string_view dosDir, bool& others);
// Whether any program marks the folder (this one's mark counts).
uint16_t folderMarked(std::string_view dosDir, bool& marked);

// The write lock of a host folder, for the program's work on the host (the
// copy of its executable); the same lock as lockFolder's.
class HostFolderLock {
 public:
  HostFolderLock(const std::string& hostDir, int waitMs);
  ~HostFolderLock();
  HostFolderLock(const HostFolderLock&) = delete;
  HostFolderLock& operator=(const HostFolderLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// Removes from the host folder of the DOS folder `dosDir` the files whose
// host names `matches` accepts: regular files of this user, last changed
// before this process started. Nothing is removed while another holds the
// folder's write lock: that file may be on its way to its name.
using NameTest = std::function<bool(std::string_view hostName)>;
void removeLeftovers(std::string_view dosDir, const NameTest& matches);
// The same in a host folder.
void removeHostLeftovers(const std::string& hostDir, const NameTest& matches);

// When this process started, in nanoseconds of the real-time clock (to the
// 10 ms the kernel keeps, rounded down).
int64_t processStartNanoseconds();

}  // namespace runtime
