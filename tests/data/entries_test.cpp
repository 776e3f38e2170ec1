#include "data/entries.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/program_start.h"
#include "launcher/entry_store.h"
#include "machine/cpu.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "runtime/init.h"
#include "runtime/status.h"
#include "support/booted_pc.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A fresh PC with a temporary folder as drive D:, the program directory.
class Entries : public ::testing::Test {
 protected:
  void SetUp() override { boot(); }
  void TearDown() override {
    booted_.reset();
    if (mounted_) umount(dir_.c_str());
  }
  void boot() {
    booted_.reset();
    platform::PcConfig cfg;
    cfg.driveRoot[3] = dir_;
    booted_ = std::make_unique<support::BootedPc>(cfg);
    runtime::initRuntime();
    data::programDir.assign("D:\\");
    data::initEntries();
  }
  // Replaces the folder by a tmpfs of its own (as root); false when not allowed.
  bool mountTmpfs(const char* options) {
    if (geteuid() != 0 || mount("tmpfs", dir_.c_str(), "tmpfs", 0, options) != 0) return false;
    mounted_ = true;
    return true;
  }
  bool remountReadOnly() {
    return mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

  std::string path(const char* name) const { return dir_ + "/" + name; }
  void write(const char* name, const Bytes& bytes) const {
    std::ofstream(path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  Bytes read(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const char* name) const { return fs::exists(path(name)); }
  // The new files of saves that are still there.
  size_t newFiles() const {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir_))
      n += data::isNewDataName(e.path().filename().string());
    return n;
  }
  void removeAll() const {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
  }
  static Bytes tableBytes() {
    const auto* p = reinterpret_cast<const uint8_t*>(&data::entryTable);
    return Bytes(p, p + sizeof(data::EntryTable));
  }
  // A file of `size` bytes whose every byte tells its position, with small
  // length bytes so that the records read as sensible texts.
  static Bytes dataFile(size_t size, uint8_t seed = 1) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = uint8_t('A' + (i * 7 + seed) % 26);
    for (size_t r = 0; r * 123 + 92 < size && r < 85; ++r) {
      b[r * 123] = 5;
      b[r * 123 + 21] = 9;
      b[r * 123 + 92] = 0;
    }
    return b;
  }

  support::TempDir temp_{"morvel-entries"};
  std::string dir_ = temp_.str();
  bool mounted_ = false;
  std::unique_ptr<support::BootedPc> booted_;
};

TEST_F(Entries, LengthIsJudgedInWholeRecords) {
  struct Case {
    size_t size;
    bool loads;
  } cases[] = {{10454, false}, {10455, true}, {10577, true}, {10578, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    data::initEntries();
    data::entriesChanged = 1;
    const Bytes file = dataFile(c.size);
    write("MORVEL.DAT", file);
    EXPECT_EQ(data::loadEntries(), c.loads);
    if (c.loads) {
      EXPECT_EQ(lastError, 0);
      EXPECT_EQ(data::entriesChanged, 0);
      EXPECT_EQ(tableBytes(), Bytes(file.begin(), file.begin() + 10455));
    } else {
      EXPECT_EQ(lastError, 222);
      EXPECT_EQ(data::entriesChanged, 1);
      EXPECT_EQ(tableBytes(), Bytes(10455, 0));  // untouched
    }
  }
}

TEST_F(Entries, MissingFileLeavesTheTableAlone) {
  data::entryTable[3].menuName.assign("Keep");
  EXPECT_FALSE(data::loadEntries());
  EXPECT_EQ(lastError, 2);
  EXPECT_EQ(data::entryTable[3].menuName.str(), "Keep");
}

TEST_F(Entries, SaveWithNoFilesMakesOnlyTheDataFile) {
  data::entryTable[1].menuName.assign("Editor");
  data::entryTable[1].fileName.assign("C:\\USR\\BIN\\NANO");
  data::entriesChanged = 1;
  EXPECT_TRUE(data::saveEntries());
  EXPECT_EQ(lastError, 0);
  EXPECT_EQ(data::entriesChanged, 0);
  EXPECT_EQ(read("MORVEL.DAT"), tableBytes());
  EXPECT_FALSE(exists("MORVEL.BAK"));
  EXPECT_FALSE(exists("MORVEL.TMP"));
  EXPECT_EQ(newFiles(), 0u);
}

TEST_F(Entries, SecondSaveKeepsTheFirstAsBackup) {
  write("MORVEL.BAK", Bytes{1, 2, 3});
  write("MORVEL.DAT", dataFile(10455, 3));
  ASSERT_TRUE(data::loadEntries());
  data::entryTable[2].menuName.assign("First");
  ASSERT_TRUE(data::saveEntries());
  const Bytes first = tableBytes();
  EXPECT_EQ(read("MORVEL.BAK"), dataFile(10455, 3));
  data::entryTable[2].menuName.assign("Second");
  ASSERT_TRUE(data::saveEntries());
  EXPECT_EQ(read("MORVEL.BAK"), first);
  EXPECT_EQ(read("MORVEL.DAT"), tableBytes());
  EXPECT_FALSE(exists("MORVEL.TMP"));
}

TEST_F(Entries, ClearedEntriesKeepTheirCharactersInMemoryAndFile) {
  write("MORVEL.DAT", dataFile(10455));
  ASSERT_TRUE(data::loadEntries());
  const Bytes before = tableBytes();
  data::clearQuarters(2);  // Menu One, lower half: records 22 to 42
  EXPECT_EQ(data::entriesChanged, 0);
  Bytes want = before;
  for (int r = 21; r < 42; ++r) {
    want[r * 123] = 0;
    want[r * 123 + 21] = 0;
    want[r * 123 + 92] = 0;
  }
  EXPECT_EQ(tableBytes(), want);
  ASSERT_TRUE(data::saveEntries());
  EXPECT_EQ(read("MORVEL.DAT"), want);

  data::clearQuarters(15);
  for (uint8_t r = 1; r <= 84; ++r) EXPECT_TRUE(data::entryTable[r].menuName.empty()) << int(r);
  EXPECT_EQ(data::shellEntry().menuName.size(), 5);  // record 85 as it was
}

TEST_F(Entries, DamagedLengthByteStaysInsideItsField) {
  Bytes file = dataFile(10455);
  file[0] = 0xFF;  // menuName of record 1
  file[92] = 200;  // parameter of record 1
  write("MORVEL.DAT", file);
  ASSERT_TRUE(data::loadEntries());
  const data::MenuEntry& e = data::entryTable[1];
  EXPECT_EQ(e.menuName.size(), 20);
  EXPECT_EQ(e.menuName.str(), std::string(file.begin() + 1, file.begin() + 21));
  EXPECT_EQ(e.parameter.str(), std::string(file.begin() + 93, file.begin() + 123));
  ASSERT_TRUE(data::saveEntries());
  EXPECT_EQ(read("MORVEL.DAT"), file);  // written back as it stood
}

TEST_F(Entries, WriteProtectedDiskStopsBeforeAnythingMoves) {
  if (!mountTmpfs("size=64k")) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  write("MORVEL.DAT", dataFile(10455, 4));
  write("MORVEL.BAK", dataFile(10455, 5));
  ASSERT_TRUE(remountReadOnly());
  boot();
  data::entriesChanged = 1;
  EXPECT_FALSE(data::saveEntries());
  EXPECT_EQ(lastError, 150);
  EXPECT_EQ(data::entriesChanged, 1);
  EXPECT_EQ(read("MORVEL.DAT"), dataFile(10455, 4));
  EXPECT_EQ(read("MORVEL.BAK"), dataFile(10455, 5));
}

TEST_F(Entries, FailedWriteLeavesTheOldDataFileIntact) {
  // Room for the data file, its backup and one page more: the new data cannot fit.
  if (!mountTmpfs("size=28k")) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  write("MORVEL.DAT", dataFile(10455, 6));
  write("MORVEL.BAK", dataFile(10455, 7));
  ASSERT_EQ(read("MORVEL.DAT").size(), 10455u);
  ASSERT_EQ(read("MORVEL.BAK").size(), 10455u);
  data::entryTable[1].menuName.assign("Lost");
  data::entriesChanged = 1;
  EXPECT_FALSE(data::saveEntries());
  EXPECT_EQ(lastError, 101);  // the short write of a full disk
  EXPECT_EQ(data::entriesChanged, 1);
  EXPECT_EQ(read("MORVEL.DAT"), dataFile(10455, 6));
  EXPECT_EQ(read("MORVEL.BAK"), dataFile(10455, 7));
  EXPECT_FALSE(exists("MORVEL.TMP"));
  EXPECT_EQ(newFiles(), 0u);
}

// The step after which the save in a child process stops, as a kill would.
data::SaveStep stopAfter = data::SaveStep::NewFileMade;
constexpr int kStopped = 42;

void stopAtTheStep(data::SaveStep step) {
  if (step == stopAfter) _exit(kStopped);
}

// A save stopped after any of its steps (by the menu's F2, or by `morvel
// entries import` through the same save) leaves a start that finds the old
// table or the new one, never an empty one, and a backup that is whole.
TEST_F(Entries, SaveStoppedAfterAnyStepLeavesTheOldOrTheNewTable) {
  const Bytes older = dataFile(10455, 11), old = dataFile(10455, 12), fresh = dataFile(10455, 13);
  struct Start {
    const char* name;
    bool data, backup;
  } starts[] = {
      {"later save", true, true}, {"no backup yet", true, false}, {"first save", false, false}};
  for (bool import : {false, true}) {
    for (const Start& start : starts) {
      for (uint8_t k = 1; k <= data::kSaveSteps; ++k) {
        SCOPED_TRACE(std::string(import ? "import, " : "F2, ") + start.name + ", step " +
                     std::to_string(k));
        removeAll();
        if (start.data) write("MORVEL.DAT", old);
        if (start.backup) write("MORVEL.BAK", older);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          stopAfter = data::SaveStep(k);
          data::saveStepHook = stopAtTheStep;
          // A program of its own, which did not load the file the parent did.
          data::initEntries();
          data::EntryTable table;
          std::memcpy(&table, fresh.data(), fresh.size());
          data::entryTable = table;
          std::string error;
          bool saved = import ? launcher::saveEntryFile(dir_, table, error) : data::saveEntries();
          _exit(saved ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Without a backup to make, the two backup steps never come.
        const bool backupStep = k == 4 || k == 5;
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), !start.data && backupStep ? 0 : kStopped);

        // The next start.
        boot();
        CountedString<12> source;
        data::restoreDataFile(source);
        const bool loaded = data::loadEntries();
        const Bytes table = tableBytes();
        if (start.data) {
          ASSERT_TRUE(loaded);
          EXPECT_EQ(table, k < 6 ? old : fresh);
          EXPECT_EQ(source.size(), 0) << "nothing to restore";
        } else {
          // A first save: nothing old to find, and the new table once it is whole.
          EXPECT_EQ(loaded, k >= 2);
          if (loaded) {
            EXPECT_EQ(table, fresh);
          }
        }
        if (exists("MORVEL.BAK")) {
          const Bytes backup = read("MORVEL.BAK");
          EXPECT_TRUE(backup == older || (backup == old && k >= 5));
        }
        EXPECT_EQ(exists("MORVEL.BAK"), start.backup || (start.data && k >= 5));
      }
    }
  }
}

// The state an earlier save left when it was stopped between its renames:
// no MORVEL.DAT, MORVEL.BAK and MORVEL.TMP whole. The start takes the newer
// (MORVEL.TMP) and leaves both; a copy of the wrong length is not taken.
TEST_F(Entries, StartWithoutDataFileRestoresTheNewestWholeCopy) {
  struct Case {
    std::vector<std::pair<const char*, Bytes>> files;
    data::Restore outcome;
    const char* source;
    Bytes data;  // empty: no data file after
  } cases[] = {
      {{{"MORVEL.BAK", dataFile(10455, 1)}, {"MORVEL.TMP", dataFile(10455, 2)}},
       data::Restore::Restored,
       "MORVEL.TMP",
       dataFile(10455, 2)},
      {{{"MORVEL.BAK", dataFile(10455, 1)}, {"MORVEL.TMP", dataFile(9000, 2)}},
       data::Restore::Restored,
       "MORVEL.BAK",
       dataFile(10455, 1)},
      {{{"MORVEL.BAK", dataFile(10577, 1)}},
       data::Restore::Restored,
       "MORVEL.BAK",
       dataFile(10577, 1)},
      {{{"MV00C0DE.TMP", dataFile(10455, 3)}},
       data::Restore::Restored,
       "MV00C0DE.TMP",
       dataFile(10455, 3)},
      {{{"MORVEL.BAK", dataFile(10578, 1)}}, data::Restore::NothingWhole, "", {}},
      {{}, data::Restore::NothingThere, "", {}},
      {{{"MORVEL.DAT", dataFile(100, 4)}, {"MORVEL.BAK", dataFile(10455, 1)}},
       data::Restore::NotNeeded,
       "",
       dataFile(100, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    removeAll();
    for (const auto& [name, bytes] : c.files) write(name, bytes);
    CountedString<12> source;
    EXPECT_EQ(data::restoreDataFile(source), c.outcome);
    EXPECT_EQ(source.str(), c.source);
    EXPECT_EQ(read("MORVEL.DAT"), c.data);
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(read(name), bytes) << name;
    EXPECT_EQ(newFiles(), size_t(c.outcome == data::Restore::Restored &&
                                 std::string(c.source).substr(0, 2) == "MV"));
  }
}

// Nothing of a save goes through a link named like its files: the new data
// goes to a file of a fresh name, made exclusively.
TEST_F(Entries, SaveNeverWritesThroughALinkNamedMorvelTmp) {
  const std::string outside = dir_ + "-outside";
  std::ofstream(outside) << "not Morvel's";
  fs::create_symlink(outside, path("MORVEL.TMP"));
  write("MORVEL.DAT", dataFile(10455, 5));
  data::entryTable[1].menuName.assign("New");
  ASSERT_TRUE(data::saveEntries()) << lastError;
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not Morvel's");
  EXPECT_TRUE(fs::is_symlink(path("MORVEL.TMP")));
  EXPECT_FALSE(fs::is_symlink(path("MORVEL.DAT")));
  EXPECT_EQ(read("MORVEL.DAT"), tableBytes());
  EXPECT_EQ(read("MORVEL.BAK"), dataFile(10455, 5));
  fs::remove(outside);
}

}  // namespace
