// The two questions that guard unsaved entries, answered from the keyboard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
  void typeEnter() {
    pc_->keyboardScanCode(0x1C);
    pc_->keyboardScanCode(0x9C);
  }
  void writeData(size_t size, uint8_t fill) {
    std::ofstream(dir_ + "/MORVEL.DAT", std::ios::binary) << std::string(size, char(fill));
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

}  // namespace
