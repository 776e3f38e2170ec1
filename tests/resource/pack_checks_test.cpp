// What the resource tool refuses, and what it takes that an image editor made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/resource_layout.h"
#include "png_io.h"
#include "resource/resource_fixture.h"
#include "resource_file.h"
#include "screen_font.h"

namespace fs = std::filesystem;
using namespace resource;
using resource_test::assetsDir;
using resource_test::builtFile;
using resource_test::TempDir;

namespace {

std::string tool() {
  return std::string(MORVEL_DIST_DIR) + "/morvel-resources";
}

// Runs the tool; returns its exit status (-1 for a signal), its stderr in err.
int runTool(const std::string& args, std::string& err, const TempDir& dir) {
  // Each call overwrites this file, so err holds the messages of the latest run only.
  const std::string errFile = dir / "stderr.txt";
  // The shell splits the line, so args and the paths in it must be free of spaces and shell
  // characters.
  const int status = std::system((tool() + " " + args + " >/dev/null 2>" + errFile).c_str());
  std::ifstream in(errFile);
  err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives a test its own assets to change. The copy is flat, and copy_file throws if a name is
// already there, so dir must not hold these files yet.
void copyAssets(const TempDir& dir) {
  for (const auto& entry : fs::directory_iterator(assetsDir())) {
    fs::copy_file(entry.path(), dir.path / entry.path().filename());
  }
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST(ResourceTool, FoldersAndDevicesGiveAMessageAndStatusOne) {
  TempDir dir;
  fs::create_directories(dir.path / "pictures");
  // Nobody writes to this fifo, so a plain open for reading would block for good. The tool has to
  // look at the file type first, as it must for /dev/zero, which has no end.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  TempDir packed;
  copyAssets(packed);
  fs::create_directories(packed.path / "05-menu-one.raw");
  TempDir fontDir;
  copyAssets(fontDir);
  // The text file has to go first: create_directories throws when a regular file already has the
  // name.
  fs::remove(fontDir.path / "00-screen-font.txt");
  fs::create_directories(fontDir.path / "00-screen-font.txt");
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"list " + dir / "pictures", "pictures: is a folder"},
      {"unpack " + dir / "pictures" + " " + dir / "out", "pictures: is a folder"},
      {"list " + dir / "fifo", "fifo: not a regular file"},
      {"list /dev/zero", "/dev/zero: not a regular file"},
      {"preview " + dir / "fifo" + " " + dir / "out", "fifo: not a regular file"},
      {"pack " + packed.path.string() + " " + dir / "x.ovl", "05-menu-one.raw: is a folder"},
      {"pack " + fontDir.path.string() + " " + dir / "x.ovl", "00-screen-font.txt: is a folder"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(runTool(c.args, err, dir), 1) << c.args << "\n" << err;
    EXPECT_TRUE(contains(err, c.message)) << c.args << "\n" << err;
    // The C++ runtime prints "terminate" for an exception nobody caught, so this tells a refusal
    // the tool made itself from a crash.
    EXPECT_FALSE(contains(err, "terminate")) << c.args << "\n" << err;
  }
}

TEST(ResourceTool, PictureLargerThanItsRoomIsRefusedNamingSizeAndRoom) {
  struct Case {
    int block;
    uint16_t width, height;
    const char* message;  // empty: accepted
  } cases[] = {
      {5, 400, 22, "picture 5 (05-menu-one.png) is 400 x 22; its room is 143 x 22"},
      {5, 143, 22, ""},
      {5, 143, 23, "picture 5 (05-menu-one.png) is 143 x 23; its room is 143 x 22"},
      {24, 640, 480, "picture 24 (24-about.png) is 640 x 480; its room is 289 x 444"},
      {1, 40, 64, "picture 1 (01-standard-pointer.png) is 40 x 64; its room is 47 x 54"},
      {1, 47, 54, ""},
      {2, 29, 37, "picture 2 (02-arrow-pointer.png) is 29 x 37; its room is 28 x 37"},
      {22, 599, 305, ""},
  };
  // Width and height are each held against the room: 143 x 22 just fits block 5 and 143 x 23 does
  // not, while 40 x 64 is narrow enough for block 1 but too high. A fresh copy for each case keeps
  // an oversized picture out of the next one.
  for (const Case& c : cases) {
    TempDir dir;
    copyAssets(dir);
    std::string error;
    // One colour: a few runs a row, so that only the size can be at fault.
    ASSERT_TRUE(writeIndexedPng(dir / (blockStem(c.block) + ".png"), Picture(c.width, c.height, 15),
                                paletteForBlock(c.block), error));
    std::vector<uint8_t> file;
    const bool packed = packResources(dir.path.string(), file, error);
    if (*c.message == 0) {
      EXPECT_TRUE(packed) << c.block << ": " << error;
    } else {
      EXPECT_FALSE(packed) << c.block;
      EXPECT_EQ(error, c.message);
    }
  }
}

TEST(ResourceTool, FontSheetAndFontTextMustAgreeWhenBothAreThere) {
  TempDir dir;
  copyAssets(dir);
  std::vector<uint8_t> built, file;
  std::string error;
  ASSERT_TRUE(readResourceFile(builtFile(), built, error)) << error;
  ScreenFont font{};
  // The font is the first block of the resource file, so its bytes are taken from the very start.
  std::copy(built.begin(), built.begin() + long(font.size()), font.begin());
  const std::string sheet = dir / (blockStem(0) + ".png");

  // The same font twice: nothing to choose.
  ASSERT_TRUE(writeIndexedPng(sheet, fontToSheet(font), menuPalette, error));
  ASSERT_TRUE(packResources(dir.path.string(), file, error)) << error;
  EXPECT_EQ(file, built);

  // The sheet edited beside the text it was made from: refused, not dropped.
  font[size_t('A') * glyphHeight + 5] ^= 0x81;
  // The sheet now differs from the text in one byte of the letter A, where 0x81 flipped the
  // highest and lowest bits.
  ASSERT_TRUE(writeIndexedPng(sheet, fontToSheet(font), menuPalette, error));
  EXPECT_FALSE(packResources(dir.path.string(), file, error));
  EXPECT_TRUE(contains(error, "00-screen-font.txt and ")) << error;
  EXPECT_TRUE(contains(error, "00-screen-font.png hold different fonts")) << error;

  // The text removed: the edited sheet is what goes in.
  fs::remove(dir.path / (blockStem(0) + ".txt"));
  ASSERT_TRUE(packResources(dir.path.string(), file, error)) << error;
  // Flipping the same bits in the built byte gives the edited value, so this fails if the old font
  // was packed.
  EXPECT_EQ(file[size_t('A') * glyphHeight + 5], built[size_t('A') * glyphHeight + 5] ^ 0x81);
}

TEST(ResourceTool, PaletteInAnotherOrderIsRemapped) {
  std::vector<uint8_t> built;
  std::string error;
  ASSERT_TRUE(readResourceFile(builtFile(), built, error)) << error;
  // The palette reversed, except colours 6 and 10, which are the same light
  // red in the menu palette and so stay at their places.
  std::array<uint8_t, 16> place{};
  // place[c] is the new index of colour c, so colour 0 moves to 15 and colour 15 to 0.
  for (int c = 0; c < 16; ++c) place[size_t(c)] = uint8_t(15 - c);
  place[6] = 6;
  place[10] = 10;
  // Plain reversal would send 9 to 6 and 5 to 10, which are now taken. They get the places 6 and
  // 10 would have had, 5 and 9, so each index is still used exactly once.
  place[9] = 5;
  place[5] = 9;
  Palette reordered{};
  for (int c = 0; c < 16; ++c) reordered[place[size_t(c)]] = menuPalette[size_t(c)];

  TempDir dir;
  copyAssets(dir);
  const std::string path = dir / (blockStem(13) + ".png");
  Picture original;
  ASSERT_TRUE(readIndexedPng(path, menuPalette, original, error)) << error;
  Picture saved = original;
  // Pixels move along with the palette: a 0 becomes 15, where the reordered palette holds colour
  // 0. The picture looks the same although its stored indices differ.
  for (uint8_t& v : saved.pixels) v = place[v];
  ASSERT_TRUE(writeIndexedPng(path, saved, reordered, error));
  Picture read;
  ASSERT_TRUE(readIndexedPng(path, menuPalette, read, error)) << error;
  EXPECT_EQ(read, original);
  std::vector<uint8_t> file;
  ASSERT_TRUE(packResources(dir.path.string(), file, error)) << error;
  // The reordered picture must pack to the same bytes as the shipped one, which shows that packing
  // maps the indices back as well.
  EXPECT_EQ(file, built);

  // Light red moved away from both of its places cannot be told apart.
  Palette swapped = menuPalette;
  // Index 2 now holds the light red and index 6 the former colour 2, while index 10 is still light
  // red. A pixel of value 2 could therefore mean 6 or 10.
  std::swap(swapped[6], swapped[2]);
  Picture p(4, 1, 6);
  // The four values must match the 4 x 1 size; 2 and 6 put both of the swapped entries to use.
  p.pixels = {2, 6, 0, 0};
  ASSERT_TRUE(writeIndexedPng(path, p, swapped, error));
  EXPECT_FALSE(readIndexedPng(path, menuPalette, read, error));
  EXPECT_TRUE(contains(error, "palette colour 2 is #FFAAAA, which colours 6 and 10 share"))
      << error;
}

TEST(ResourceTool, DamagedPngGivesOneMessage) {
  TempDir dir;
  std::string error;
  const std::string path = dir / "p.png";
  ASSERT_TRUE(writeIndexedPng(path, Picture(40, 30, 3), menuPalette, error));
  // Taken once for all cases, since the loop writes the same picture again before each damage.
  const auto whole = fs::file_size(path);
  struct Case {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"cut short", [&] { fs::resize_file(path, whole - 20); }},
      {"header checksum",
       [&] {
         // Opening for both reading and writing keeps the rest of the file; an ofstream by default
         // would empty it.
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         // Byte 20 is the top byte of the height in a PNG header: 8 bytes of signature, 4 of
         // length, 4 of type and 4 of width come before it. The checksum stored after the header
         // then no longer matches.
         f.seekp(20);
         f.put('\x7F');
       }},
      {"not a PNG", [&] { std::ofstream(path) << "hello"; }},
  };
  for (const Case& c : cases) {
    // Undoes the damage of the case before, so that each case starts from a whole file.
    ASSERT_TRUE(writeIndexedPng(path, Picture(40, 30, 3), menuPalette, error));
    c.damage();
    Picture p;
    // Whatever reading prints to stderr is caught and must be nothing: the reason may come only
    // through error. gtest allows one capture at a time, so it has to be fetched before the next
    // round.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readIndexedPng(path, menuPalette, p, error)) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    EXPECT_TRUE(contains(error, "p.png: not a readable PNG file (")) << c.what << ": " << error;
  }
}
