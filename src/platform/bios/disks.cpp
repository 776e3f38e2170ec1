#include "platform/bios/disks.h"

#include <algorithm>

#include "common/bios_data_layout.h"

namespace platform {

namespace {
constexpr uint16_t kBda = bda::kSegment;
constexpr uint16_t kLastStatus = bda::kDiskStatus;

// Status codes in AH.
constexpr uint8_t kOk = 0x00;
constexpr uint8_t kBadCommand = 0x01;  // also: no such drive
constexpr uint8_t kSeekFailed = 0x40;
}  // namespace

Disks::Disks(Pc& pc) : pc_(pc) {
  pc_.setBiosHandler(0x13, [this](Pc&, Regs& r) { int13(r); });
}

int Disks::count() const {
  return std::min<int>(pc_.config().disks, kMaxDisks);
}

int Disks::diskIndex(uint8_t dl) const {
  if (dl < 0x80) return -1;  // no floppy drives on this machine
  int n = dl - 0x80;
  return n < count() ? n : -1;
}

void Disks::finish(Regs& r, uint8_t status) {
  r.setAh(status);
  r.carry = status != kOk;
  pc_.poke8(kBda, kLastStatus, status);
}

void Disks::int13(Regs& r) {
  int n = diskIndex(r.dl());
  switch (r.ah()) {
    case 0x00:  // reset
      finish(r, n < 0 ? kBadCommand : kOk);
      break;
    case 0x01:  // status of the last operation
      r.setAl(pc_.peek8(kBda, kLastStatus));
      finish(r, kOk);
      break;
    case 0x08: {
      if (n < 0) {
        finish(r, kBadCommand);
        break;
      }
      // The highest cylinder, head and sector, packed: CH the cylinder's low
      // eight bits, CL bits 7-6 its top two and bits 5-0 the sector.
      uint16_t cyl = kDiskCylinders - 1;
      r.setCh(uint8_t(cyl));
      r.setCl(uint8_t((cyl >> 2 & 0xC0) | kDiskSectors));
      r.setDh(kDiskHeads - 1);
      r.setDl(uint8_t(count()));
      finish(r, kOk);
      break;
    }
    case 0x0C: {
      if (n < 0) {
        finish(r, kBadCommand);
        break;
      }
      uint16_t cyl = uint16_t(r.ch() | (r.cl() & 0xC0) << 2);
      // The sector bits do not matter to a seek.
      if (cyl >= kDiskCylinders || r.dh() >= kDiskHeads) {
        finish(r, kSeekFailed);
        break;
      }
      cylinder_[n] = cyl;
      finish(r, kOk);
      break;
    }
    default:
      finish(r, kBadCommand);
      break;
  }
}

}  // namespace platform
