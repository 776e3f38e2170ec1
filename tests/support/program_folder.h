#pragma once
// A scratch host folder that the program takes as its own directory: the
// program's files (MORVEL.DOC, MORVEL.DAT, MV0192.OVL) are read from it as
// C:\...\ on a PC whose C: is the host root.
#include <string>

#include "common/counted_string.h"
#include "data/program_start.h"
#include "support/temp_dir.h"

namespace support {

class ProgramFolder {
 public:
  explicit ProgramFolder(const std::string& prefix = "morvel-program") : dir_(prefix) {
    std::string dos = "C:" + dir_.str() + "/";
    for (char& c : dos)
      if (c == '/') c = '\\';
    data::programDir = CountedString<255>(dos);
  }

  std::string str() const { return dir_.str(); }
  std::string operator/(const std::string& name) const { return (dir_ / name).string(); }

 private:
  TempDir dir_;
};

}  // namespace support
