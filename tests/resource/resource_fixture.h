#pragma once
// A scratch folder for the resource tool's tests, and the files they start from.
#include <unistd.h>

#include <filesystem>
#include <string>

namespace resource_test {

inline std::string builtFile() {
  return std::string(MORVEL_DIST_DIR) + "/MV0192.OVL";
}
inline std::string assetsDir() {
  return std::string(MORVEL_SOURCE_DIR) + "/assets/resources";
}

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    path = std::filesystem::temp_directory_path() /
           ("morvel-res-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

}  // namespace resource_test
