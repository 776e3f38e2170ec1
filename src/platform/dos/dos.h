#pragma once
// DOS, int 21h: files by handle, find-first with its DTA, delete, rename,
// select disk, current directories, interrupt vectors and standard output,
// over the host's file system through the drive map of the PC image.
#include <cstdint>

#include "platform/pc.h"

namespace platform {

class Dos {
 public:
  explicit Dos(Pc& pc);
  void powerOn();
  void int21(Regs& r);

 private:
  Pc& pc_;
};

}  // namespace platform
