#pragma once
// Reading a whole source file of the resource tool: only a regular file, and
// never more than a limit, so that a folder, a FIFO or a device named by
// mistake gives a message instead of an exception or a read without end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace resource {

// Reads at most maxBytes + 1 bytes (so that the caller can tell a file that is
// too long); error names the path and what is wrong with it.
bool readFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes,
                   std::string& error);

// True when path names something at all (a broken search, such as a folder we
// may not read, counts as present and fails on reading with its reason).
bool pathExists(const std::string& path);

}  // namespace resource
