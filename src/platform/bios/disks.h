#pragma once
// The disk BIOS, int 13h, for the fixed disks of the configuration: status,
// reset, drive parameters (08h) and seek (0Ch). The disks have no contents;
// only their geometry and where their heads stand are kept.
#include <array>
#include <cstdint>

#include "platform/pc.h"

namespace platform {

// The geometry every fixed disk reports: the largest a CHS BIOS can describe.
constexpr uint16_t kDiskCylinders = 1024;
constexpr uint8_t kDiskHeads = 16;
constexpr uint8_t kDiskSectors = 63;
constexpr int kMaxDisks = 8;

class Disks {
 public:
  explicit Disks(Pc& pc);
  void int13(Regs& r);

  int count() const;
  // The cylinder the heads of fixed disk n (0 for 80h) were last moved to.
  uint16_t headCylinder(int n) const { return n >= 0 && n < kMaxDisks ? cylinder_[n] : 0; }

 private:
  // Index of the fixed disk DL names, or -1.
  int diskIndex(uint8_t dl) const;
  void finish(Regs& r, uint8_t status);

  Pc& pc_;
  std::array<uint16_t, kMaxDisks> cylinder_{};
};

}  // namespace platform
