#pragma once
// Reading a small file the user names or keeps beside the program: only a
// regular file of at most a given size is read, so that a FIFO, a device, a
// folder or a runaway file gets a clear refusal instead of a hang or a read
// without end.
#include <cstddef>
#include <string>

namespace launcher {

enum class FileRead {
  Read,     // `bytes` holds the whole file
  Missing,  // there is nothing under that name
  Refused,  // something is there but cannot be read as such a file
};

// `what` names the kind of file in the messages ("an entries text").
FileRead readBoundedFile(const std::string& path, size_t limit, const std::string& what,
                         std::string& bytes, std::string& error);

}  // namespace launcher
