/*
 * Holds the table of loaded blocks and answers bounds-checked lookups.
 */
#include "graphics/resources.h"

namespace graphics {

std::array<uint8_t*, kResourceBlockCount> resourceBlocks = {};

uint32_t resourceBlockOffset(uint8_t k) {
  // An index past the last block gives the end of the file.
  return k < kResourceBlockCount ? resourceBlockOffsets[k] : resourceFileSize;
}

RleImage rleImageOfBlock(uint8_t k) {
  if (k >= kResourceBlockCount || resourceBlocks[k] == nullptr) return {};
  return {resourceBlocks[k], resourceBlockSizes[k]};
}

}  // namespace graphics
