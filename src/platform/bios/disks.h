#pragma once
// The disk BIOS, int 13h: drive parameters (08h) and seek (0Ch) on the fixed
// disks of the configuration.
#include "platform/pc.h"

namespace platform {

class Disks {
 public:
  explicit Disks(Pc& pc);
  void int13(Regs& r);

 private:
  Pc& pc_;
};

}  // namespace platform
