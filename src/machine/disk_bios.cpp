/*
 * Both calls load AH and DL, raise int 13h and turn the carry flag into success.
 */
#include "machine/disk_bios.h"

#include "machine/cpu.h"

namespace machine {

bool getDriveParameters(uint8_t drive, platform::Regs& r) {
  r.setAh(0x08);
  r.setDl(drive);
  intr(0x13, r);
  return !r.carry;
}

bool seekDrive(uint8_t drive, platform::Regs& r) {
  r.setAh(0x0C);
  r.setDl(drive);
  intr(0x13, r);
  return !r.carry;
}

}  // namespace machine
