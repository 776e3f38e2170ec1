// Hostile PC images: damaged headers and files of the wrong size opened as
// the launcher and the menu program open them, and hand-overs whose words,
// request fields, drive table and current directory are mutated, read and
// planned as the launcher reads and plans them after the menu ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "fuzz/mutator.h"
#include "launcher/handover.h"
#include "launcher/run_plan.h"
#include "platform/image/pc_image.h"
#include "support/temp_dir.h"

namespace {

launcher::HostTools fuzzTools() {
  launcher::HostTools t;
  t.shell = "/bin/sh";
  t.dosbox = "/usr/bin/dosbox";
  t.commandProcessor = "/usr/lib/morvel/COMMAND.COM";
  t.dosRunnerFolder = "/run/user/1/morvel/dos-1";
  return t;
}

namespace fs = std::filesystem;

struct Folder {
  support::TempDir temp{"morvel-fuzz"};
  const std::string path = temp.str();
};

constexpr size_t kImageFileSize = platform::kImageHeaderSize + platform::kImageMemorySize;

TEST(FuzzPcImage, DamagedHeadersAreRefusedOrReadWithinBounds) {
  const auto headers = fuzz::corpus("pc-image");
  Folder dir;
  const std::string path = dir.path + "/pc.img";
  {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(kImageFileSize)), 0);
    ::close(fd);
  }
  const launcher::HostTools tools = fuzzTools();
  fuzz::Mutator m(21);
  for (int i = 0; i < fuzz::iterations(3000); ++i) {
    fuzz::Bytes header = headers[m.below(uint32_t(headers.size()))];
    for (uint32_t k = 1 + m.below(8); k > 0; --k) m.changeInPlace(header);
    // Now and then a file of another size, or a header that ends early.
    off_t size = off_t(kImageFileSize);
    if (m.chance(8)) size = off_t(m.below(uint32_t(kImageFileSize + 8192)));
    if (m.chance(8)) header.resize(m.below(uint32_t(header.size())));
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    if (size != off_t(kImageFileSize)) {
      ASSERT_EQ(::ftruncate(fd, size), 0);
    }
    ASSERT_EQ(::pwrite(fd, header.data(), std::min<size_t>(header.size(), size_t(size)), 0),
              ssize_t(std::min<size_t>(header.size(), size_t(size))));
    std::string error;
    const auto image = platform::PcImage::open(path, error);
    // Back to the whole size, the memory after the header zero, for the next.
    if (size != off_t(kImageFileSize)) {
      ASSERT_EQ(::ftruncate(fd, std::min(size, off_t(platform::kImageHeaderSize))), 0);
      ASSERT_EQ(::ftruncate(fd, off_t(kImageFileSize)), 0);
    }
    ::close(fd);
    if (!image) {
      ASSERT_FALSE(error.empty()) << i;
      continue;
    }
    const platform::PcConfig config = image->config();
    for (int d = 0; d < 26; ++d)
      ASSERT_LT(config.driveRoot[d].size(), platform::kDriveMapSize) << i;
    launcher::clearHandover(*image);
    EXPECT_EQ(launcher::readHandover(*image).kind, launcher::Handover::Kind::Refused) << i;
    const launcher::RunPlan plan = launcher::planRun(*image, "PROG.EXE", "a b", tools);
    launcher::describePlan(plan);
  }
}

// Drive C: is a folder with a program, a batch file and the command
// processor; the request names one of them before it is mutated.
class FuzzHandover : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path + "/tools");
    file("tools/writer", "#!/bin/sh\n", 0755);
    file("tools/run.bat", "echo hi\n", 0644);
    file("tools/COMMAND.COM", "#!/bin/sh\n", 0755);
    file("tools/GAME.COM", "\xB4\x4C\xCD\x21", 0644);
    config.driveRoot[2] = dir.path;
    config.driveRoot[3] = dir.path + "/tools";
  }
  void file(const std::string& name, const std::string& bytes, mode_t mode) {
    std::ofstream(dir.path + "/" + name, std::ios::binary) << bytes;
    ::chmod((dir.path + "/" + name).c_str(), mode);
  }
  static void put16(uint8_t* mem, uint32_t at, uint16_t v) {
    mem[at] = uint8_t(v);
    mem[at + 1] = uint8_t(v >> 8);
  }
  // What the menu writes: the path's counted string and, 128 bytes on, the
  // tail's, at 1234:0010, and the two far pointers to them.
  static void request(uint8_t* mem, const std::string& path, const std::string& tail) {
    const uint32_t at = 0x12340 + 0x10;
    mem[at] = uint8_t(path.size());
    std::memcpy(mem + at + 1, path.data(), path.size());
    mem[at + 128] = uint8_t(tail.size());
    std::memcpy(mem + at + 129, tail.data(), tail.size());
    put16(mem, 0x4F0, 0x0010);
    put16(mem, 0x4F2, 0x1234);
    put16(mem, 0x4F4, 0x0090);
    put16(mem, 0x4F6, 0x1234);
  }

  Folder dir;
  platform::PcConfig config;
};

TEST_F(FuzzHandover, MutatedRequestsAreReadWithinTheImageAndPlanned) {
  struct Seed {
    const char* path;
    const char* tail;
  } seeds[] = {
      {"C:\\TOOLS\\WRITER.EXE", "a \"b c\" ; rm -rf ~"},
      {"C:\\TOOLS\\COMMAND.COM", "/C C:\\TOOLS\\RUN.BAT x y"},
      {"C:\\TOOLS\\COMMAND.COM", ""},
      {"D:\\GAME.COM", "/?"},
      {"..\\TOOLS\\WRITER", ""},
  };
  const launcher::HostTools tools = fuzzTools();
  fuzz::Mutator m(22);
  int requests = 0;
  for (int i = 0; i < fuzz::iterations(1000); ++i) {
    const auto image = platform::PcImage::anonymous(config);
    uint8_t* mem = image->memory();
    platform::ImageHeader& h = image->header();
    std::strcpy(h.currentDir[2], "TOOLS");
    const Seed& seed = seeds[m.below(sizeof seeds / sizeof seeds[0])];
    request(mem, seed.path, seed.tail);
    for (uint32_t k = 1 + m.below(6); k > 0; --k) {
      switch (m.below(6)) {
        case 0: {  // the hand-over words
          fuzz::Bytes area(mem + 0x4F0, mem + 0x4F8);
          m.changeInPlace(area);
          std::memcpy(mem + 0x4F0, area.data(), area.size());
          break;
        }
        case 1: {  // pointers near the end of memory or wrapping
          const uint16_t segments[] = {0xFFFF, 0xFFFE, 0xF000, 0x0000, 0xFFF0};
          put16(mem, 0x4F0 + 4 * m.below(2), uint16_t(0xFFFF - m.below(300)));
          put16(mem, 0x4F2 + 4 * m.below(2), segments[m.below(5)]);
          break;
        }
        case 2: {  // the request's fields
          fuzz::Bytes fields(mem + 0x12350, mem + 0x12350 + 256);
          m.changeInPlace(fields);
          std::memcpy(mem + 0x12350, fields.data(), fields.size());
          break;
        }
        case 3: {  // the current drive and directory
          h.dosCurrentDrive = uint8_t(m.chance(2) ? m.below(30) : 2);
          fuzz::Bytes cwd(h.currentDir[2], h.currentDir[2] + platform::kDosPathSize);
          m.changeInPlace(cwd);
          if (m.chance(4)) std::fill(cwd.begin(), cwd.end(), uint8_t('A' + m.below(26)));
          std::memcpy(h.currentDir[2], cwd.data(), cwd.size());
          break;
        }
        case 4: {  // the drive table
          fuzz::Bytes map(h.driveMap, h.driveMap + 64);
          m.changeInPlace(map);
          std::memcpy(h.driveMap, map.data(), map.size());
          break;
        }
        default: {  // another text in the fields, of any length up to the byte's
          const uint32_t at = 0x12350 + 128 * m.below(2);
          mem[at] = uint8_t(m.below(256));
          for (uint32_t c = 1; c <= mem[at]; ++c) mem[at + c] = uint8_t(m.below(256));
          break;
        }
      }
    }
    const launcher::Handover got = launcher::readHandover(*image);
    if (got.kind == launcher::Handover::Kind::Bad) {
      ASSERT_FALSE(got.problem.empty()) << i;
      continue;
    }
    if (got.kind != launcher::Handover::Kind::Request) continue;
    ++requests;
    ASSERT_LE(got.programPath.size(), handover::kPathCapacity) << i;
    ASSERT_LE(got.commandTail.size(), handover::kTailCapacity) << i;
    const launcher::RunPlan plan =
        launcher::planRun(*image, got.programPath, got.commandTail, tools);
    if (plan.kind == launcher::RunPlan::Kind::Refused) {
      ASSERT_NE(plan.error, 0) << i << ": " << got.programPath;
    }
    launcher::describePlan(plan);
  }
  EXPECT_GT(requests, fuzz::iterations(1000) / 4) << "the mutations hardly ever leave a request";
}

}  // namespace
