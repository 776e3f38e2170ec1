#pragma once
// The two disk BIOS calls of head parking, int 13h with the drive in DL.
// Each returns true when the BIOS cleared the carry flag; the registers come
// back as the BIOS left them.
#include <cstdint>

#include "platform/regs.h"

namespace machine {

// AH=08h: DL the number of fixed disks, CH/CL/DH the highest cylinder and
// head in the BIOS's packed form.
bool getDriveParameters(uint8_t drive, platform::Regs& r);
// AH=0Ch: seeks to the cylinder and head in CH/CL/DH as r carries them.
bool seekDrive(uint8_t drive, platform::Regs& r);

}  // namespace machine
