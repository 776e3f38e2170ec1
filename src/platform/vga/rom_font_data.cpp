/*
 * Defines three tables of 256 entries, at 8, 14 and 16 bytes each.
 */
#include "platform/vga/rom_font.h"

namespace platform {

const uint8_t kRomFont8x8[256 * 8] = {};
const uint8_t kRomFont8x14[256 * 14] = {};
const uint8_t kRomFont8x16[256 * 16] = {};

}  // namespace platform
