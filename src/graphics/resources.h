#pragma once
// The blocks of the resource file MV0192.OVL as the program holds them; the
// file's layout (26 blocks one after another, their sizes known only from a
// table) is common/resource_layout.h. Block 0 is the screen font, blocks 1 to
// 25 run-length images.
#include <array>
#include <cstdint>

#include "common/resource_layout.h"
#include "graphics/rle_image.h"

namespace graphics {

constexpr uint8_t kResourceBlockCount = resourceBlockCount;
constexpr uint8_t kScreenFontBlock = screenFontBlock;
using ::resourceBlockSizes;
// Entry k is meaningful only while block k is loaded; null otherwise.
extern std::array<uint8_t*, kResourceBlockCount> resourceBlocks;

// The file offset of block k: the sum of the sizes before it.
uint32_t resourceBlockOffset(uint8_t k);
// Block k seen as a picture, bounded by the block's size; an empty picture
// when the block is not loaded.
RleImage rleImageOfBlock(uint8_t k);

}  // namespace graphics
