// Hostile resource files: the program loads every block of a mutated
// MV0192.OVL as start-up, the opening and the About screen load them, and
// draws each picture at each of its places, the pointers at the corners of
// the canvas and the font's every glyph; the resource tool lists, unpacks
// and packs the same file back, and packs a folder with a damaged PNG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "common/resource_layout.h"
#include "data/program_start.h"
#include "fuzz/mutator.h"
#include "resource/resource_fixture.h"
#include "resource_file.h"
#include "support/menu_fixture.h"
#include "support/program_folder.h"

namespace {

namespace fs = std::filesystem;

struct Place {
  uint8_t block;
  uint16_t x, y;
  uint8_t transparent;
};

// Where the screens draw each picture; dialogs also 285 lines lower.
constexpr Place kPlaces[] = {
    {3, 33, 308, 15},  {4, 38, 365, 15},  {5, 44, 432, 15},  {5, 161, 299, 7},  {6, 41, 432, 15},
    {6, 334, 299, 7},  {7, 29, 320, 3},   {8, 181, 320, 3},  {9, 333, 320, 3},  {10, 159, 268, 7},
    {10, 159, 553, 7}, {11, 173, 129, 7}, {12, 165, 261, 7}, {13, 165, 229, 3}, {13, 165, 514, 3},
    {14, 37, 35, 15},  {15, 244, 353, 7}, {16, 407, 353, 7}, {17, 169, 221, 7}, {17, 169, 506, 7},
    {18, 267, 309, 7}, {19, 429, 310, 7}, {19, 272, 100, 7}, {19, 185, 47, 7},  {20, 267, 393, 7},
    {20, 185, 47, 7},  {21, 429, 393, 7}, {22, 40, 35, 15},  {23, 40, 340, 3},  {24, 350, 35, 15},
    {25, 35, 20, 7},
};

class FuzzResourceFile : public menu_test::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    folder_.emplace("morvel-fuzz");
    dir_ = folder_->str();
  }
  void TearDown() override {
    folder_.reset();
    MenuFixture::TearDown();
  }

  // Everything the program does with the blocks of the file.
  void useInProgram(const fuzz::Bytes& file) {
    std::ofstream(dir_ + "/MV0192.OVL", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    graphics::freeAllResourceBlocks();
    runtime::File f;
    runtime::assign(f, data::programDir.str() + "MV0192.OVL");
    ASSERT_EQ(runtime::reset(f, 1, runtime::OpenMode::Read), 0);
    graphics::loadStartupResources(f);
    graphics::loadOpeningResources(f);
    runtime::close(f);
    graphics::useScreenFont(graphics::resourceBlocks[graphics::kScreenFontBlock], 19);
    std::string all(256, ' ');
    for (int c = 0; c < 256; ++c) all[size_t(c)] = char(c);
    for (uint8_t row = 0; row < 4; ++row)
      graphics::drawText(1, uint8_t(row + 1), 7, 8, 4, std::string_view(all).substr(row * 64u, 64));
    screens::drawMenuScreen();
    screens::drawEntryNames();
    graphics::loadAboutResources();  // fails on a file cut short, as it may
    for (const Place& p : kPlaces) {
      graphics::drawRleImage(p.x, p.y, p.transparent, graphics::rleImageOfBlock(p.block));
    }
    const struct {
      uint8_t block;
      uint16_t hotX, hotY;
      uint8_t transparent;
    } pointers[] = {{2, 3, 4, 0}, {1, 14, 13, 15}};
    for (const auto& shape : pointers) {
      graphics::setPointerImage(graphics::pointer, graphics::rleImageOfBlock(shape.block));
      graphics::setPointerShape(graphics::pointer, 0xF000, shape.hotX, shape.hotY,
                                shape.transparent);
      for (const auto& [x, y] : {std::pair{0, 0}, {639, 479}, {0, 759}, {639, 759}, {320, 200}}) {
        graphics::pointer.mouse.setPosition(uint16_t(x), uint16_t(y));
        graphics::showDrawnPointer(graphics::pointer);
        graphics::hideDrawnPointer(graphics::pointer);
      }
    }
  }

  std::optional<support::ProgramFolder> folder_;
  std::string dir_;
};

TEST_F(FuzzResourceFile, ProgramDrawsWhateverTheBlocksHold) {
  std::ifstream in(resource_test::builtFile(), std::ios::binary);
  const std::vector<fuzz::Bytes> files = {
      fuzz::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
  ASSERT_EQ(files[0].size(), resourceFileSize);
  fuzz::Mutator m(41);
  for (int i = 0; i < fuzz::iterations(80); ++i) {
    fuzz::Bytes file = files[0];
    // Mostly headers and runs of the pictures; now and then the file cut.
    for (uint32_t k = 1 + m.below(40); k > 0; --k) {
      const int block = int(m.below(resourceBlockCount));
      fuzz::Bytes head(file.begin() + resourceBlockOffsets[block],
                       file.begin() + resourceBlockOffsets[block] + (m.chance(2) ? 4 : 64));
      m.changeInPlace(head);
      std::copy(head.begin(), head.end(), file.begin() + resourceBlockOffsets[block]);
      m.changeInPlace(file);
    }
    if (m.chance(8)) file.resize(m.below(uint32_t(file.size())));
    useInProgram(file);
    ASSERT_FALSE(HasFatalFailure()) << i;
  }
}

TEST_F(FuzzResourceFile, ToolListsUnpacksAndPacksBackTheSameBytes) {
  std::vector<uint8_t> built;
  std::string error;
  ASSERT_TRUE(resource::readResourceFile(resource_test::builtFile(), built, error)) << error;
  fuzz::Mutator m(42);
  for (int i = 0; i < fuzz::iterations(12); ++i) {
    std::vector<uint8_t> file = built;
    for (uint32_t k = 1 + m.below(60); k > 0; --k) {
      const int block = int(m.below(resourceBlockCount));
      const size_t at = resourceBlockOffsets[block] + m.below(m.chance(2) ? 4 : 200);
      fuzz::Bytes piece(file.begin() + long(at), file.begin() + long(at) + 2);
      m.changeInPlace(piece);
      std::copy(piece.begin(), piece.end(), file.begin() + long(at));
    }
    EXPECT_FALSE(resource::listResources(file).empty());
    const std::string out = dir_ + "/unpacked";
    fs::remove_all(out);
    std::string notes;
    ASSERT_TRUE(resource::unpackResources(file, out, notes, error)) << i << ": " << error;
    std::vector<uint8_t> repacked;
    ASSERT_TRUE(resource::packResources(out, repacked, error)) << i << ": " << error;
    ASSERT_EQ(repacked, file) << i;

    // One source damaged as a file: packing refuses it or takes what it reads.
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(out)) sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    const fs::path victim = sources[m.below(uint32_t(sources.size()))];
    std::ifstream src(victim, std::ios::binary);
    const fuzz::Bytes bytes{std::istreambuf_iterator<char>(src), std::istreambuf_iterator<char>()};
    src.close();
    const fuzz::Bytes damaged = m.next({bytes}, 1 << 20);
    std::ofstream(victim, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
    if (!resource::packResources(out, repacked, error)) {
      ASSERT_FALSE(error.empty()) << i;
    }
  }
}

}  // namespace
