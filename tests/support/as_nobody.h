#pragma once
// Runs a piece of a test as a user without root's right to read every
// folder: in a forked child that becomes nobody when the test runs as root.
#include <functional>
#include <string>

namespace support {

struct AsNobodyResult {
  bool ran = false;   // the child became nobody and reported
  std::string said;   // what the body returned
  std::string error;  // why not, when it did not run
};

AsNobodyResult asNobody(const std::function<std::string()>& body);

}  // namespace support
