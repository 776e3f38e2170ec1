// The two questions that guard unsaved entries, answered from the keyboard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "application/entry_questions.h"
#include "application/startup.h"
#include "data/entries.h"
#include "data/program_start.h"
#include "machine/cpu.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "runtime/init.h"
#include "runtime/status.h"
#include "support/booted_pc.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class Leaving : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PcConfig cfg;
    cfg.mouse = false;
    cfg.driveRoot[3] = dir_;
    booted_ = std::make_unique<support::BootedPc>(cfg);
    pc_ = booted_->pc.get();
    // Every module as at program start: no state left by an earlier test.
    application::initModules();
    data::initEntries();
    data::programDir.assign("D:\\");
  }
  void TearDown() override { booted_.reset(); }
  // Enter, typed before the box opens, answers it.
  void typeEnter() { type(0x1C); }
  void type(uint8_t scan) {
    pc_->keyboardScanCode(scan);
    pc_->keyboardScanCode(uint8_t(scan | 0x80));
  }
  void writeData(size_t size, uint8_t fill) {
    std::ofstream(dir_ + "/MORVEL.DAT", std::ios::binary) << std::string(size, char(fill));
  }

  std::string read(const char* name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string table() {
    return std::string(reinterpret_cast<const char*>(&data::entryTable), 10455);
  }
  // The table loaded from one data file, changed, and meanwhile another
  // program's save on the disk.
  void changeWhileAnotherSaves() {
    writeData(10455, 3);
    ASSERT_TRUE(data::loadEntries());
    data::entryTable[4].menuName.assign("Mine");
    data::entriesChanged = 1;
    writeData(10455, 4);
  }

  support::TempDir temp_{"morvel-leaving"};
  std::string dir_ = temp_.str();
  std::unique_ptr<support::BootedPc> booted_;
  platform::Pc* pc_ = nullptr;
};

TEST_F(Leaving, ReloadWithoutChangesLoadsAtOnce) {
  writeData(10455, 3);
  EXPECT_TRUE(application::reloadEntries());
  EXPECT_EQ(data::entryTable[1].menuName.size(), 3);
  EXPECT_EQ(data::entriesChanged, 0);
}

TEST_F(Leaving, ReloadOfADamagedFileReportsAndKeepsTheTable) {
  writeData(10454, 3);
  typeEnter();
  EXPECT_FALSE(application::reloadEntries());
  EXPECT_EQ(lastError, 222);
  EXPECT_TRUE(data::entryTable[1].menuName.empty());
}

TEST_F(Leaving, NothingChangedMeansNothingSaved) {
  EXPECT_TRUE(application::saveBeforeLeaving());
  EXPECT_FALSE(fs::exists(dir_ + "/MORVEL.DAT"));
}

TEST_F(Leaving, YesSavesTheChanges) {
  data::entryTable[4].menuName.assign("Shell");
  data::entriesChanged = 1;
  typeEnter();
  EXPECT_TRUE(application::saveBeforeLeaving());
  EXPECT_EQ(data::entriesChanged, 0);
  EXPECT_EQ(fs::file_size(dir_ + "/MORVEL.DAT"), 10455u);
}

constexpr uint8_t kScanEnter = 0x1C, kScanEscape = 0x01, kScanY = 0x15, kScanN = 0x31;

// Saving before leaving, when another program saved the data file after
// this one loaded it: the save asks before replacing the other's (which
// stays as MORVEL.BAK); No or Escape go back to the menu with both kept.
TEST_F(Leaving, SaveAsksBeforeReplacingAnotherProgramsSave) {
  struct Case {
    uint8_t answer;
    bool leaves;
  } cases[] = {{kScanY, true}, {kScanEnter, true}, {kScanN, false}, {kScanEscape, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.answer));
    fs::remove(dir_ + "/MORVEL.BAK");
    changeWhileAnotherSaves();
    const std::string other = read("MORVEL.DAT");
    typeEnter();  // Save Menu Entries
    type(c.answer);
    EXPECT_EQ(application::saveBeforeLeaving(), c.leaves);
    if (c.leaves) {
      EXPECT_EQ(read("MORVEL.DAT"), table());
      EXPECT_EQ(read("MORVEL.BAK"), other);
      EXPECT_EQ(data::entriesChanged, 0);
    } else {
      EXPECT_EQ(read("MORVEL.DAT"), other);
      EXPECT_FALSE(fs::exists(dir_ + "/MORVEL.BAK"));
      EXPECT_EQ(data::entriesChanged, 1);
      EXPECT_EQ(data::entryTable[4].menuName.str(), "Mine");
    }
  }
}

// F2 asks the same, and its No leaves nothing to report. A leave that no
// one answers puts the changes beside the other's save, in a file of its
// own each time; without another save it saves as ever.
TEST_F(Leaving, F2AndAnUnaskedLeaveKeepAnotherProgramsSave) {
  changeWhileAnotherSaves();
  const std::string other = read("MORVEL.DAT");
  type(kScanN);
  EXPECT_TRUE(application::saveEntriesOnKey());
  EXPECT_EQ(read("MORVEL.DAT"), other);
  EXPECT_EQ(data::entriesChanged, 1);

  for (const char* name : {"MORVEL.001", "MORVEL.002"}) {
    CountedString<12> beside;
    EXPECT_TRUE(application::saveEntriesUnasked(beside));
    EXPECT_EQ(beside.str(), name);
    EXPECT_EQ(read(name), table());
    EXPECT_EQ(read("MORVEL.DAT"), other);
  }

  ASSERT_TRUE(data::loadEntries());
  data::entryTable[4].menuName.assign("Later");
  CountedString<12> beside;
  EXPECT_TRUE(application::saveEntriesUnasked(beside));
  EXPECT_TRUE(beside.empty());
  EXPECT_EQ(read("MORVEL.DAT"), table());
}

}  // namespace
