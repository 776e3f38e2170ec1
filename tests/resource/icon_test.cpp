// The desktop icon drawn from the opening picture: the monitor, centred, on a
// transparent ground, at every size the package installs.
#include "icon.h"

#include <gtest/gtest.h>

#include "common/resource_layout.h"
#include "resource_file.h"
#include "rle_codec.h"

namespace {

using namespace resource;

// A function that returns a value can't use gtest's ASSERT macros, so a failed read is recorded
// and the caller goes on with whatever file holds.
std::vector<uint8_t> builtFile() {
  std::vector<uint8_t> file;
  std::string error;
  EXPECT_TRUE(readResourceFile(std::string(MORVEL_DIST_DIR) + "/MV0192.OVL", file, error)) << error;
  return file;
}

// Pixels are four bytes each, row by row, alpha last: at size 16, x 1, y 2 it is byte (2 * 16 + 1)
// * 4 + 3 = 135.
uint8_t alphaAt(const std::vector<uint8_t>& rgba, int size, int x, int y) {
  return rgba[(size_t(y) * size + x) * 4 + 3];
}

TEST(Icon, IsTheMonitorCentredOnATransparentGround) {
  const std::vector<uint8_t> file = builtFile();
  for (int size : {16, 32, 48, 64, 128, 256}) {
    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(drawIcon(file, size, rgba, error)) << error;
    ASSERT_EQ(rgba.size(), size_t(size) * size * 4);
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
      EXPECT_EQ(alphaAt(rgba, size, x, y), 0) << size << " px, corner " << x << "," << y;
    }
    EXPECT_EQ(alphaAt(rgba, size, size / 2, size / 2), 255) << size << " px";
    // The drawing reaches across most of the square, left to right.
    int left = size, right = -1;
    // Only the middle row is scanned, and a pixel counts when more than half opaque. If none does,
    // the width below comes out as -size and fails.
    for (int x = 0; x < size; ++x) {
      if (alphaAt(rgba, size, x, size / 2) > 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    EXPECT_GE(right - left + 1, size * 3 / 4) << size << " px";
    // Compares the left and right margins; the slack grows with the size, from 1 pixel at 16 to 9
    // at 256.
    EXPECT_LE(std::abs(left - (size - 1 - right)), 1 + size / 32) << size << " px, off centre";
  }
}

TEST(Icon, ABlankOpeningPictureIsRefused) {
  std::vector<uint8_t> file = builtFile();
  std::string error;
  std::optional<std::vector<uint8_t>> blank =
      encodeRleImage(Picture(64, 32, 15), resourceBlockSizes[openingUpperBlock], error);
  ASSERT_TRUE(blank) << error;
  // Only the copy in memory is overwritten, at the upper block's own offset; the built file stays
  // as it was.
  std::copy(blank->begin(), blank->end(), file.begin() + resourceBlockOffsets[openingUpperBlock]);
  std::vector<uint8_t> rgba;
  EXPECT_FALSE(drawIcon(file, 32, rgba, error));
  EXPECT_NE(error.find("blank"), std::string::npos) << error;
}

}  // namespace
