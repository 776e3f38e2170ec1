#pragma once
// Whole files in and out, for the launcher's tests.
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

namespace launcher_test {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  chmod(path.c_str(), mode);
}

}  // namespace launcher_test
