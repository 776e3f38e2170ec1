// The built resource file, the picture coding, and the tool's pack and unpack.
#include "resource_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "common/resource_layout.h"
#include "png_io.h"
#include "resource/resource_fixture.h"
#include "rle_codec.h"

namespace fs = std::filesystem;
using namespace resource;

namespace {

using resource_test::assetsDir;
using resource_test::builtFile;
using resource_test::TempDir;

// Puts the given bytes first and fills up with zeros to exactly size, so a case spells out only
// header and runs and the rest becomes zero padding. A size below the list's length would cut
// bytes off.
std::vector<uint8_t> block(std::initializer_list<uint8_t> bytes, size_t size) {
  std::vector<uint8_t> b(bytes);
  b.resize(size, 0);
  return b;
}

}  // namespace

TEST(ResourceFile, BuiltFileHasEveryBlockAsAWellFormedPicture) {
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(readResourceFile(builtFile(), file, error)) << error;
  // Must hold before the loop, which reads at offsets taken from the layout table and would run
  // past a shorter buffer.
  ASSERT_EQ(file.size(), 120096u);
  // Blocks below firstPictureBlock are not scanned as pictures.
  for (int k = firstPictureBlock; k < resourceBlockCount; ++k) {
    const RleScan scan = scanRleImage(file.data() + resourceBlockOffsets[k], resourceBlockSizes[k]);
    EXPECT_TRUE(scan.complete) << "block " << k << ": " << scan.problem;
    EXPECT_TRUE(scan.canonical) << "block " << k;
    EXPECT_LE(scan.runsUsed, scan.runsRoom) << "block " << k;
  }
}

// Ties the built file to the asset folder: after an asset changes, this fails until the file is
// built again.
TEST(ResourceFile, BuiltFileIsWhatTheAssetsPackTo) {
  std::vector<uint8_t> built, packed;
  std::string error;
  ASSERT_TRUE(readResourceFile(builtFile(), built, error)) << error;
  ASSERT_TRUE(packResources(assetsDir(), packed, error)) << error;
  EXPECT_EQ(built, packed);
}

TEST(ResourceFile, UnpackThenPackGivesTheSameBytes) {
  std::vector<uint8_t> built, repacked;
  std::string error, notes;
  ASSERT_TRUE(readResourceFile(builtFile(), built, error)) << error;
  TempDir dir;
  ASSERT_TRUE(unpackResources(built, dir.path.string(), notes, error)) << error;
  // Well-formed blocks give unpack nothing to remark on. The tests with random bytes and odd
  // pictures leave the notes unchecked.
  EXPECT_EQ(notes, "");
  ASSERT_TRUE(packResources(dir.path.string(), repacked, error)) << error;
  EXPECT_EQ(built, repacked);
}

TEST(ResourceFile, RandomBytesListUnpackAndPackBackUnchanged) {
  // The fixed seed makes a failure repeatable. The generator runs on between rounds, so each round
  // still gets different bytes.
  std::mt19937 random(1234);
  for (int round = 0; round < 3; ++round) {
    std::vector<uint8_t> file(resourceFileSize);
    for (uint8_t& b : file) b = uint8_t(random());
    if (round == 1) {
      // Small headers, so that some pictures decode and carry odd runs.
      for (int k = 1; k < resourceBlockCount; ++k) {
        // Width and height are stored high byte first, so block 5 starts 0 6 0 2 and claims a
        // picture 6 wide and 2 high. The random bytes behind the header then serve as its runs.
        file[resourceBlockOffsets[k]] = 0;
        file[resourceBlockOffsets[k] + 1] = uint8_t(1 + k);
        file[resourceBlockOffsets[k] + 2] = 0;
        file[resourceBlockOffsets[k] + 3] = 2;
      }
    }
    // Listing has to cope with blocks that hold no valid picture and still return text.
    EXPECT_FALSE(listResources(file).empty());
    TempDir dir;
    std::string error, notes;
    ASSERT_TRUE(unpackResources(file, dir.path.string(), notes, error)) << error;
    std::vector<uint8_t> repacked;
    ASSERT_TRUE(packResources(dir.path.string(), repacked, error)) << error;
    EXPECT_EQ(file, repacked) << "round " << round;
  }
}

// Any picture the runs can hold comes back from unpack and pack as it was,
// also one that no screen could show.
TEST(ResourceFile, PictureOfAnySizeUnpacksAndPacksBack) {
  struct Case {
    const char* what;
    uint16_t width, height;
    // The stray byte makes the block differ from what encoding the same pixels gives, so the
    // pixels alone can't restore it.
    bool plainRuns;  // else one stray byte after the runs
  };
  const Case cases[] = {
      {"wider than 4096 pixels", 33367, 2, false}, {"wider, plain runs", 33367, 2, true},
      {"taller than 4096 pixels", 1, 5000, true},  {"beyond its room", 600, 1, true},
      {"the whole drawing area", 640, 768, true},  {"beyond the drawing area", 641, 768, true},
  };
  std::vector<uint8_t> built;
  std::string error;
  ASSERT_TRUE(readResourceFile(builtFile(), built, error)) << error;
  for (const Case& c : cases) {
    std::vector<uint8_t> file = built;
    auto picture =
        encodeRleImage(Picture(c.width, c.height, 5), resourceBlockSizes[openingLowerBlock], error);
    ASSERT_TRUE(picture) << c.what << ": " << error;
    // The last byte of the block lies far behind the runs here: 18 runs of two bytes and the
    // 4-byte header end at byte 40.
    if (!c.plainRuns) picture->back() = 1;
    // Overwrites one block in place, so the file keeps its size and the other blocks stay as
    // built.
    std::copy(picture->begin(), picture->end(),
              file.begin() + resourceBlockOffsets[openingLowerBlock]);
    TempDir dir;
    std::string notes;
    ASSERT_TRUE(unpackResources(file, dir.path.string(), notes, error)) << c.what << ": " << error;
    std::vector<uint8_t> repacked;
    EXPECT_TRUE(packResources(dir.path.string(), repacked, error)) << c.what << ": " << error;
    EXPECT_EQ(file, repacked) << c.what;
  }
}

TEST(ResourceFile, WrongSizeIsRefused) {
  TempDir dir;
  // Empty, one byte short and one byte long: the size has to match exactly, not just suffice.
  for (size_t size : {size_t(0), size_t(resourceFileSize - 1), size_t(resourceFileSize + 1)}) {
    const std::string path = dir / "short.ovl";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is read.
    std::ofstream(path, std::ios::binary) << std::string(size, '\0');
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_FALSE(readResourceFile(path, file, error)) << size;
    EXPECT_NE(error.find("exactly 120096"), std::string::npos) << error;
  }
}

TEST(ResourceFile, PictureTooBigIsRefusedNamingItsRuns) {
  TempDir dir;
  // Starts from a full set of good assets, so the one picture replaced below is the only cause for
  // packing to fail.
  for (const auto& entry : fs::directory_iterator(assetsDir())) {
    fs::copy_file(entry.path(), dir.path / entry.path().filename());
  }
  // A checkerboard changes colour at every pixel: 28 x 20 needs 560 runs.
  Picture noisy(28, 20);
  // Colours 0 and 1 alternate along each row, giving 28 runs of one pixel in each of the 20 rows.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 28; ++x) noisy.at(x, y) = uint8_t((x + y) & 1);
  std::string error;
  // Written with the menu palette, so that the refusal comes from the number of runs and not from
  // the colours.
  ASSERT_TRUE(writeIndexedPng(dir / (blockStem(2) + ".png"), noisy, menuPalette, error));
  std::vector<uint8_t> file;
  ASSERT_FALSE(packResources(dir.path.string(), file, error));
  EXPECT_NE(error.find("picture 2 (02-arrow-pointer.png)"), std::string::npos) << error;
  EXPECT_NE(error.find("560 runs"), std::string::npos) << error;
  EXPECT_NE(error.find("room for 150"), std::string::npos) << error;
}

TEST(ResourceFile, PngWithAnotherPaletteIsRefused) {
  TempDir dir;
  Palette wrong = menuPalette;
  // Only entry 3 differs, and the error has to name that entry.
  wrong[3] = Rgb{1, 2, 3};
  std::string error;
  ASSERT_TRUE(writeIndexedPng(dir / "p.png", Picture(4, 4, 3), wrong, error));
  Picture p;
  EXPECT_FALSE(readIndexedPng(dir / "p.png", menuPalette, p, error));
  EXPECT_NE(error.find("palette colour 3"), std::string::npos) << error;
}

TEST(RleImage, ScanFollowsTheDrawingRules) {
  // A run is two bytes: the colour in the high four bits of the first, the length in the other
  // twelve. 0x10, 2 is two pixels of colour 1. Canonical asks for more than complete: the bytes
  // must be just what the encoder would write, with zeros after the last run.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool complete;
    size_t runsUsed;
    bool canonical;
  };
  const Case cases[] = {
      // 3 x 2: rows "112" and "444".
      {"plain", block({0, 3, 0, 2, 0x10, 2, 0x20, 1, 0x40, 3}, 14), true, 3, true},
      // A run past the width completes its row; the next row starts afresh.
      {"overshoot", block({0, 3, 0, 2, 0x10, 5, 0x40, 3}, 10), true, 2, false},
      {"zero-length run", block({0, 3, 0, 1, 0x10, 0, 0x10, 3}, 8), true, 2, false},
      {"split run", block({0, 3, 0, 1, 0x10, 1, 0x10, 2}, 8), true, 2, false},
      {"padding not zero", block({0, 3, 0, 1, 0x10, 3, 0xFF}, 8), true, 1, false},
      {"runs end early", block({0, 3, 0, 3, 0x10, 3, 0x10, 3}, 8), false, 2, false},
      {"zero width", block({0, 0, 0, 3}, 8), false, 0, false},
      {"header cut", block({0, 3}, 2), false, 0, false},
  };
  // In "runs end early", 8 bytes hold the header and two runs, but three rows need three. The scan
  // has to stop at the block's end, with two runs used and the picture incomplete.
  for (const Case& c : cases) {
    const RleScan scan = scanRleImage(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(scan.complete, c.complete) << c.what;
    EXPECT_EQ(scan.runsUsed, c.runsUsed) << c.what;
    EXPECT_EQ(scan.canonical, c.canonical) << c.what;
  }
}

TEST(RleImage, EncodeSplitsLongRowsAndDecodesBack) {
  Picture p(5000, 2, 9);
  // Only the very last pixel differs, which forces a run of one after the split row.
  p.at(4999, 1) = 4;
  const std::vector<uint8_t> runs = encodeRuns(p);
  // Row 0: 4095 + 905; row 1: 4095 + 904 + 1.
  EXPECT_EQ(runs.size() / 2, 5u);
  std::string error;
  // Five runs take 10 bytes, so this block has 20: header, runs and six bytes of padding, which
  // must be zero for the scan to call it canonical.
  const auto encoded = encodeRleImage(p, 4 + runs.size() + 6, error);
  ASSERT_TRUE(encoded) << error;
  EXPECT_TRUE(scanRleImage(encoded->data(), encoded->size()).canonical);
  // With 12 bytes there is room for four runs only, and the encoder must refuse instead of
  // dropping the fifth.
  EXPECT_FALSE(encodeRleImage(p, 4 + runs.size() - 2, error));
}
