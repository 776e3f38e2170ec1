#pragma once
// Files that a process stopped by a signal or a kill left behind in the
// middle of replacing another (the copy of the executable, the new data
// file) are removed by a later start.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace runtime {

// Removes from the host folder of the DOS folder `dosDir` the files whose
// host names `matches` accepts: regular files of this user, last changed
// before this process started, so that a file another process is writing
// now is left alone.
using NameTest = std::function<bool(std::string_view hostName)>;
void removeLeftovers(std::string_view dosDir, const NameTest& matches);
// The same in a host folder.
void removeHostLeftovers(const std::string& hostDir, const NameTest& matches);

// When this process started, in nanoseconds of the real-time clock (to the
// 10 ms the kernel keeps, rounded down).
int64_t processStartNanoseconds();

}  // namespace runtime
