#pragma once
// F10: the heads of the first two hard disks moved to their last cylinder,
// and a dialog that reports how many disks the BIOS knows and how many were
// parked.
#include <cstdint>

#include "common/counted_string.h"

namespace screens {

// Performs the parking: detected is the BIOS's count of hard disks (0 when
// it cannot tell), parked 0, 1 or 2.
void parkDisks(uint8_t& detected, uint8_t& parked);
// "Harddisks Detected: Two, Parked: Two".
CountedString<40> parkingResultText(uint8_t detected, uint8_t parked);
// parkDisks, then the result dialog over the screen shown until Escape.
void parkHardDisks();

}  // namespace screens
