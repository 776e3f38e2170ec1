#include "graphics/resources.h"

namespace graphics {

const std::array<uint16_t, kResourceBlockCount> resourceBlockSizes = {
    4864, 812,  304,  1780, 1496, 1014, 1048, 2856, 2342, 2988,  1860,  2944,  2714,
    2678, 1812, 1088, 1064, 860,  920,  956,  2268, 1048, 11484, 12852, 31076, 24968};

std::array<uint8_t*, kResourceBlockCount> resourceBlocks = {};

uint32_t resourceBlockOffset(uint8_t k) {
  uint32_t offset = 0;
  for (uint8_t i = 0; i < k && i < kResourceBlockCount; ++i) offset += resourceBlockSizes[i];
  return offset;
}

RleImage rleImageOfBlock(uint8_t k) {
  if (k >= kResourceBlockCount || resourceBlocks[k] == nullptr) return {};
  return {resourceBlocks[k], resourceBlockSizes[k]};
}

}  // namespace graphics
