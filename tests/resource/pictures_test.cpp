// What the shipped pictures must show where the screens put them.
#include <gtest/gtest.h>

#include "common/resource_layout.h"
#include "resource/resource_fixture.h"
#include "resource_file.h"
#include "rle_codec.h"

namespace {

using namespace resource;

struct Ink {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  int blankColumns = 0;  // columns inside left..right without ink
};

// The black pixels of a picture within columns left..right, rows top..bottom.
Ink inkOf(const Picture& p, int left, int right, int top, int bottom) {
  Ink ink;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (p.at(x, y) == 0) {
        ink.left = std::min(ink.left, x - left);
        ink.right = std::max(ink.right, x - left);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  for (int x = left + ink.left; x <= left + ink.right; ++x) {
    bool any = false;
    for (int y = top; y <= bottom; ++y) any = any || p.at(x, y) == 0;
    ink.blankColumns += !any;
  }
  return ink;
}

TEST(Pictures, YesAndNoOfTheQuestionAreCentredInTheirRoomsOnOneBaseline) {
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(readResourceFile(resource_test::builtFile(), file, error)) << error;
  const auto box =
      decodeRleImage(file.data() + resourceBlockOffsets[13], resourceBlockSizes[13], error);
  ASSERT_TRUE(box) << error;
  // The frames show columns 0 to 18 (Yes) and 61 to 96 (No) of rows 40 to 64.
  const Ink yes = inkOf(*box, 0, 18, 40, 64);
  const Ink no = inkOf(*box, 61, 96, 40, 64);
  ASSERT_GE(yes.right, 0);
  ASSERT_GE(no.right, 0);
  EXPECT_LE(std::abs(yes.left - (18 - yes.right)), 1) << yes.left << " to " << yes.right;
  EXPECT_LE(std::abs(no.left - (35 - no.right)), 1) << no.left << " to " << no.right;
  // Three letters with space between them, as N and o have.
  EXPECT_GE(yes.blankColumns, 2);
  EXPECT_GE(no.blankColumns, 1);
  EXPECT_EQ(yes.top, no.top);
  EXPECT_EQ(yes.bottom, no.bottom);
}

}  // namespace
