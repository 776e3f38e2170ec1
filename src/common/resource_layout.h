#pragma once
// The resource file MV0192.OVL: 26 blocks laid end to end, no header. The
// program and the resource tool both take every block's size from this table.
#include <array>
#include <cstdint>

inline constexpr int resourceBlockCount = 26;

inline constexpr std::array<uint16_t, resourceBlockCount> resourceBlockSizes = {
    4864, 812,  304,  1780, 1496, 1014, 1048, 2856, 2342, 2988,  1860,  2944,  2714,
    2678, 1812, 1088, 1064, 860,  920,  956,  2268, 1048, 11484, 12852, 31076, 24968};

constexpr std::array<uint32_t, resourceBlockCount> computeResourceBlockOffsets() {
  std::array<uint32_t, resourceBlockCount> offsets{};
  uint32_t at = 0;
  for (int k = 0; k < resourceBlockCount; ++k) {
    offsets[k] = at;
    at += resourceBlockSizes[k];
  }
  return offsets;
}

inline constexpr std::array<uint32_t, resourceBlockCount> resourceBlockOffsets =
    computeResourceBlockOffsets();

inline constexpr uint32_t resourceFileSize =
    resourceBlockOffsets[resourceBlockCount - 1] + resourceBlockSizes[resourceBlockCount - 1];

// Block 0 is the 8 x 19 screen font; blocks 1 to 25 are run-length pictures.
inline constexpr int screenFontBlock = 0;
inline constexpr uint16_t screenFontHeight = 19;
inline constexpr int firstPictureBlock = 1;
inline constexpr int openingUpperBlock = 22;
inline constexpr int openingLowerBlock = 23;
inline constexpr int aboutBlock = 24;
inline constexpr int aboutSecondBlock = 25;

static_assert(resourceFileSize == 120096);
static_assert(resourceBlockOffsets[22] == 39716 && resourceBlockOffsets[24] == 64052);
static_assert(resourceBlockSizes[screenFontBlock] == 256 * screenFontHeight);
