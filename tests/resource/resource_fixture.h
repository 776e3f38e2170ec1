#pragma once
// A scratch folder for the resource tool's tests, and the files they start from.
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace resource_test {

inline std::string builtFile() {
  return std::string(MORVEL_DIST_DIR) + "/MV0192.OVL";
}
inline std::string assetsDir() {
  return std::string(MORVEL_SOURCE_DIR) + "/assets/resources";
}

// The shared scratch folder, with the path as a member and names below it as text.
struct TempDir : support::TempDir {
  TempDir() : support::TempDir("morvel-res") {}
  const std::filesystem::path path = support::TempDir::path();
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

}  // namespace resource_test
