// Several programs on one program directory at once: menus that load, change
// their own entry and save, over and over, an import meanwhile, and a start
// that tidies the folder while another program's save is half-way.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "data/data_file.h"
#include "data/entries.h"
#include "data/program_start.h"
#include "launcher/entry_store.h"
#include "runtime/init.h"
#include "runtime/status.h"
#include "support/booted_pc.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int kUnexpected = 250;

// A PC of this process with `dir` as drive D:, the program directory.
std::unique_ptr<support::BootedPc> bootOn(const std::string& dir) {
  platform::PcConfig cfg;
  cfg.driveRoot[3] = dir;
  auto pc = std::make_unique<support::BootedPc>(cfg);
  runtime::initRuntime();
  data::programDir.assign("D:\\");
  data::initEntries();
  return pc;
}

// Each menu writes only its own record: the number of its saves so far.
int counterIn(uint8_t record) {
  const auto& name = data::entryTable[record].menuName;
  return name.empty() ? 0 : std::stoi(name.str());
}

// A menu: `rounds` times it loads, changes its record and saves, as a user
// does with F3 and F2. A save refused because another one came first was
// told; the menu loads again and makes its change anew. A load that finds
// its own record older than its last save that succeeded found an update
// lost without a word. Ends with the number of those.
int runMenu(const std::string& dir, uint8_t record, int rounds) {
  auto pc = bootOn(dir);
  data::markProgramDirInUse();
  int lost = 0, saved = 0;
  for (int round = 0; round < rounds; ++round) {
    bool done = false;
    for (int attempt = 0; attempt < 500 && !done; ++attempt) {
      if (!data::loadEntries()) return kUnexpected;
      if (counterIn(record) != saved) ++lost;
      data::entryTable[record].menuName.assign(std::to_string(saved + 1));
      data::entriesChanged = 1;
      std::this_thread::sleep_for(std::chrono::microseconds(300 * (record % 3)));
      done = data::saveEntries();
      if (!done && lastError != data::kDataFileChanged) return kUnexpected + 1;
    }
    if (!done) return kUnexpected + 2;
    ++saved;
  }
  if (!data::loadEntries()) return kUnexpected;
  if (counterIn(record) != saved) ++lost;
  return std::min(lost, kUnexpected - 1);
}

class SharedFolder : public ::testing::Test {
 protected:
  void SetUp() override { write("MORVEL.DAT", Bytes(data::kEntryFileSize, 0)); }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  void write(const char* name, const Bytes& bytes) const {
    std::ofstream(path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  Bytes read(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static int exitStatus(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The record counts in the data file as it is now.
  int counterOnDisk(uint8_t record) {
    auto pc = bootOn(dir_);
    EXPECT_TRUE(data::loadEntries());
    return counterIn(record);
  }

  support::TempDir temp_{"morvel-shared"};
  std::string dir_ = temp_.str();
};

TEST_F(SharedFolder, OverlappingSavesOfMenusLoseNoUpdateUnseen) {
  constexpr int kMenus = 4, kRounds = 40;
  std::vector<pid_t> menus;
  for (int m = 1; m <= kMenus; ++m) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(runMenu(dir_, uint8_t(m), kRounds));
    menus.push_back(child);
  }
  int lost = 0;
  for (pid_t child : menus) {
    const int status = exitStatus(child);
    ASSERT_LT(status, kUnexpected) << "a save failed for another reason";
    lost += status;
  }
  EXPECT_EQ(lost, 0) << "updates lost without a word in " << kMenus * kRounds << " saves";
  for (int m = 1; m <= kMenus; ++m) EXPECT_EQ(counterOnDisk(uint8_t(m)), kRounds) << m;
}

// `morvel entries import` replaces the whole table: while a menu runs on
// the folder it refuses, saying why, instead of replacing the menu's saves
// (or having its own replaced by the menu's next save); afterwards it goes.
TEST_F(SharedFolder, ImportRefusesWhileAMenuRunsOnTheFolder) {
  constexpr int kRounds = 60;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t menu = fork();
  ASSERT_GE(menu, 0);
  if (menu == 0) {
    close(pipeFds[1]);
    // Starts its rounds once the importer is at work.
    char c;
    if (::read(pipeFds[0], &c, 1) != 1) _exit(kUnexpected);
    _exit(runMenu(dir_, 1, kRounds));
  }
  close(pipeFds[0]);
  data::EntryTable imported{};
  imported[2].menuName.assign("Imported");
  int accepted = 0, refused = 0;
  std::string message;
  ASSERT_EQ(::write(pipeFds[1], "g", 1), 1);
  close(pipeFds[1]);
  int menuStatus = -1;
  for (;;) {
    int status = 0;
    if (waitpid(menu, &status, WNOHANG) == menu) {
      menuStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    std::string error;
    if (launcher::saveEntryFile(dir_, imported, error)) {
      ++accepted;
    } else {
      ++refused;
      message = error;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_LT(menuStatus, kUnexpected);
  EXPECT_EQ(menuStatus, 0) << "menu saves lost to " << accepted << " imports";
  EXPECT_GT(refused, 0);
  EXPECT_NE(message.find("menu is running on " + dir_), std::string::npos) << message;

  std::string error;
  EXPECT_TRUE(launcher::saveEntryFile(dir_, imported, error)) << error;
  EXPECT_EQ(counterOnDisk(1), 0);
  EXPECT_EQ(data::entryTable[2].menuName.str(), "Imported");
}

// The step after which the save in a child process waits for the parent.
data::SaveStep pauseAfter = data::SaveStep::NewFileMade;
int pausedFd = -1, goFd = -1;

void pauseAtTheStep(data::SaveStep step) {
  if (step != pauseAfter) return;
  char c = 'p';
  if (::write(pausedFd, &c, 1) != 1 || ::read(goFd, &c, 1) != 1) _exit(kUnexpected);
}

// A menu that starts while another program's save is half-way removes what
// killed saves left behind, and nothing of that save: its new file and its
// backup copy are on their way to their names.
TEST_F(SharedFolder, StartLeavesTheFilesOfASaveUnderWayAlone) {
  const Bytes old(data::kEntryFileSize, 7);
  for (data::SaveStep step : {data::SaveStep::NewFileMade, data::SaveStep::NewFileWritten,
                              data::SaveStep::NewFileOnDisk, data::SaveStep::BackupWritten}) {
    for (bool import : {false, true}) {
      SCOPED_TRACE(std::string(import ? "import" : "F2") + ", paused after step " +
                   std::to_string(int(step)));
      write("MORVEL.DAT", old);
      fs::remove(path("MORVEL.BAK"));
      int paused[2], go[2];
      ASSERT_EQ(pipe(paused), 0);
      ASSERT_EQ(pipe(go), 0);
      data::EntryTable fresh{};
      fresh[5].menuName.assign("Fresh");
      pid_t saver = fork();
      ASSERT_GE(saver, 0);
      if (saver == 0) {
        pauseAfter = step;
        pausedFd = paused[1];
        goFd = go[0];
        data::saveStepHook = pauseAtTheStep;
        std::string error;
        bool saved = false;
        if (import) {
          saved = launcher::saveEntryFile(dir_, fresh, error);
        } else {
          auto pc = bootOn(dir_);
          data::entryTable = fresh;
          saved = data::saveEntries();
        }
        _exit(saved ? 0 : 1);
      }
      char c;
      ASSERT_EQ(::read(paused[0], &c, 1), 1);
      // The start comes later than the last change of the save's files.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      pid_t start = fork();
      ASSERT_GE(start, 0);
      if (start == 0) {
        auto pc = bootOn(dir_);
        data::recoverProgramFiles();
        _exit(0);
      }
      EXPECT_EQ(exitStatus(start), 0);
      ASSERT_EQ(::write(go[1], "g", 1), 1);
      EXPECT_EQ(exitStatus(saver), 0) << "the save failed";
      for (int fd : {paused[0], paused[1], go[0], go[1]}) close(fd);
      const auto* p = reinterpret_cast<const uint8_t*>(&fresh);
      EXPECT_EQ(read("MORVEL.DAT"), Bytes(p, p + data::kEntryFileSize));
      EXPECT_EQ(read("MORVEL.BAK"), old);
    }
  }
}

}  // namespace
