// Hostile data files in the program directory: MORVEL.DAT loaded by the menu
// and drawn, and read, exported and imported by the launcher; MORVEL.DOC
// read and paged through in the documentation viewer with F8's own code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "data/program_start.h"
#include "fuzz/mutator.h"
#include "launcher/entry_store.h"
#include "launcher/entry_text.h"
#include "support/menu_fixture.h"
#include "support/program_folder.h"
#include "textmode/doc_viewer.h"
#include "textmode/text_windows.h"

namespace {

namespace fs = std::filesystem;

bool sameSignificantBytes(const data::EntryTable& a, const data::EntryTable& b) {
  for (uint8_t r = 1; r <= 84; ++r) {
    if (a[r].menuName.view() != b[r].menuName.view() ||
        a[r].fileName.view() != b[r].fileName.view() ||
        a[r].parameter.view() != b[r].parameter.view())
      return false;
  }
  return true;
}

// The program directory is a scratch folder on C:.
class FuzzDataFiles : public menu_test::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    textmode::initTextWindows();
    textmode::initDocViewer();
    folder_.emplace("morvel-fuzz");
    dir_ = folder_->str();
  }
  void TearDown() override {
    folder_.reset();
    MenuFixture::TearDown();
  }
  void write(const std::string& name, const fuzz::Bytes& bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // One key into the BIOS buffer once the program has taken the last one.
  struct KeyStep {
    FuzzDataFiles* f;
    uint16_t code;
    void operator()() const {
      if (f->pc_->keyboard().bufferHasKey()) {
        f->script_.push_front(*this);
      } else {
        f->pc_->keyboard().storeKey(code);
      }
    }
  };
  void key(uint16_t code) { then(KeyStep{this, code}); }
  // Escape and Enter by turns until whatever is shown has gone; the steps
  // are dropped when the call returns.
  void leave() {
    for (int k = 0; k < 40; ++k) key(k % 2 ? 0x1C0D : 0x011B);
  }

  std::optional<support::ProgramFolder> folder_;
  std::string dir_;
};

TEST_F(FuzzDataFiles, DataFileLoadsOrIsDamagedAndBothProgramsReadItAlike) {
  const auto files = fuzz::corpus("morvel-dat");
  fuzz::Mutator m(31);
  for (int i = 0; i < fuzz::iterations(200); ++i) {
    fuzz::Bytes data = files[m.below(uint32_t(files.size()))];
    if (m.chance(4)) {
      data = m.next(files, 11000);
    } else {
      for (uint32_t k = 1 + m.below(16); k > 0; --k) m.changeInPlace(data);
    }
    write("MORVEL.DAT", data);
    data::initEntries();
    const bool loaded = data::loadEntries();
    EXPECT_EQ(loaded, data.size() >= 10455 && data.size() < 10455 + 123) << i;
    for (uint8_t menu = 0; menu < 2; ++menu) {
      screens::menuOneActive = menu;
      screens::drawEntryNames();
    }
    data::EntryTable table{};
    std::string error;
    const bool read = launcher::readEntryFile(dir_, table, error);
    ASSERT_EQ(read, loaded) << i << ": " << error;
    if (!read) continue;
    ASSERT_TRUE(sameSignificantBytes(table, data::entryTable)) << i;
    data::EntryTable back{};
    ASSERT_TRUE(launcher::importEntries(launcher::exportEntries(table), back, error))
        << i << ": " << error;
    ASSERT_TRUE(sameSignificantBytes(table, back)) << i;
  }
}

TEST_F(FuzzDataFiles, DocumentationIsShownOrRefusedAndTheViewerEnds) {
  const auto files = fuzz::corpus("doc");
  fuzz::Mutator m(32);
  showMenu();
  int shown = 0;
  for (int i = 0; i < fuzz::iterations(600); ++i) {
    write("MORVEL.DOC", m.next(files, 200000));
    // End, Page Up, three lines down, Ctrl+Page Down, up, Home, Page Down.
    for (uint16_t scan : {0x4F, 0x49, 0x50, 0x50, 0x50, 0x76, 0x48, 0x47, 0x51})
      key(uint16_t(scan << 8));
    leave();
    idleAfterScript_ = 0;
    shown += textmode::readDocumentation();
    ASSERT_EQ(textmode::docLineCount, 0) << i << ": the lines are released";
    ASSERT_EQ(machine::getVideoMode(), 0x12) << i;
    script_.clear();
    input::flushKeyboard();
  }
  EXPECT_GT(shown, fuzz::iterations(600) / 3) << "the mutations hardly ever leave a document";
}

}  // namespace
