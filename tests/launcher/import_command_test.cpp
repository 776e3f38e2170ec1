// `morvel entries import` and `export` as the user runs them: what is refused
// before anything is written, and what an import says it changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "launcher/program_dir.h"
#include "launcher/test_files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using launcher_test::readFile;
using launcher_test::writeFile;
namespace fs = std::filesystem;

// Gives each test a program directory of its own with two known entries in it, and keeps the bytes
// of that data file in data, against which the tests check that nothing was written.
class ImportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    root = temp_.str();
    home = root + "/home";
    fs::create_directories(home);
    for (const char* name : launcher::kProgramFiles) {
      fs::copy_file(std::string(MORVEL_DIST_DIR) + "/" + name, home + "/" + name);
    }
    writeFile(root + "/two.txt",
              "one upper a | Café Größe | C:\\USR\\BIN\\NANO | «x»\n"
              "two lower u | Shell | C:\\BIN\\SH |\n");
    // --empty allows a text without entries, not a missing file. The same import passes once the
    // file exists, and the option may stand before the command or after it.
    ASSERT_EQ(morvel("entries import --empty " + root + "/empty.txt", &out), 1);  // no file yet
    writeFile(root + "/empty.txt", "");
    ASSERT_EQ(morvel("--empty entries import " + root + "/empty.txt", &out), 0) << out;
    ASSERT_EQ(morvel("entries import " + root + "/two.txt", &out), 0) << out;
    data = readFile(home + "/MORVEL.DAT");
    ASSERT_EQ(data.size(), 10455u);
  }

  // Runs a command line through the shell, with error messages mixed into the output and no input
  // to wait for. Returns the exit status, or -1 when the command could not be started or did not
  // exit by itself.
  int morvel(const std::string& args, std::string* output) {
    std::string command =
        std::string(MORVEL_DIST_DIR) + "/morvel --home " + home + " " + args + " 2>&1 < /dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    output->clear();
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) output->append(buffer, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  support::TempDir temp_{"morvel-import"};
  std::string root, home, data, out;
};

TEST_F(ImportCommand, SaysHowManyEntriesChanged) {
  writeFile(root + "/three.txt",
            "one upper a | Café Größe | C:\\USR\\BIN\\NANO | «x»\n"  // as it is
            "one upper b | New | C:\\NEW |\n");                      // new; two lower u goes
  // An import sets the whole menu: b is new and two lower u, absent from the text, is emptied.
  // That makes two changes, while the line for a counts as read but not as changed.
  ASSERT_EQ(morvel("entries import " + root + "/three.txt", &out), 0) << out;
  EXPECT_NE(out.find("2 of 84 entries changed (2 entry lines read)"), std::string::npos) << out;
}

TEST_F(ImportCommand, RefusesWhatIsNoEntriesTextAndKeepsTheDataFile) {
  // Nobody writes to this FIFO, so a plain open for reading would wait forever; the kind of file
  // has to be checked first.
  mkfifo((root + "/fifo").c_str(), 0600);
  fs::create_directories(root + "/folder");
  // One byte over the limit of 64 x 1024 = 65536.
  writeFile(root + "/huge.txt", std::string(64 * 1024 + 1, '#'));
  writeFile(root + "/comments.txt", "# nothing but a comment\n\n");
  writeFile(root + "/euro.txt", "# first\none upper a | 5 € | C:\\X |\n");
  writeFile(root + "/latin1.txt", "one upper a | Caf\xE9 | C:\\X |\n");
  struct Case {
    std::string args;
    const char* message;
  } cases[] = {
      {"entries import " + root + "/empty.txt", "holds no entry line"},
      {"entries import " + root + "/comments.txt", "give --empty"},
      {"entries import " + root + "/folder", "is a folder"},
      {"entries import " + root + "/fifo", "is not a regular file"},
      {"entries import /dev/zero", "is not a regular file"},
      {"entries import " + root + "/huge.txt",
       "has 65537 bytes; an entries text has at most 65536"},
      {"entries import " + root + "/euro.txt", "line 2: the character U+20AC at column 17"},
      {"entries import " + root + "/latin1.txt", "line 1: the byte E9h at column 18 is not UTF-8"},
      {"--empty entries export", "--empty goes with entries import"},
      {"--raw", "--raw goes with an entries command"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(morvel(c.args, &out), 0) << c.args;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ": " << out;
    // Compared after each row, so a write shows up at the row that caused it.
    EXPECT_EQ(readFile(home + "/MORVEL.DAT"), data) << c.args;
  }
}

// A MORVEL.DAT that is no data file is refused by both commands in one line,
// never waited on, read without end or read whole first; the thing planted
// stays as it was.
TEST_F(ImportCommand, DataFileThatIsNoRegularFileIsRefusedByExportAndImport) {
  const std::string dat = home + "/MORVEL.DAT";
  struct Case {
    const char* name;
    std::function<void()> plant;
    const char* message;
  } cases[] = {
      {"a FIFO", [&] { mkfifo(dat.c_str(), 0600); }, "is not a regular file"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", dat); },
       "is not a regular file"},
      {"a folder", [&] { fs::create_directory(dat); }, "is a folder, not a data file"},
      {"500 MB",
       [&] {
         writeFile(dat, "");
         // Sets the size without writing the data: 500 x 1048576 = 524288000 bytes.
         fs::resize_file(dat, 500u << 20);
       },
       "has 524288000 bytes; a data file has at most 10577"},
  };
  for (const Case& c : cases) {
    for (const std::string& command : {std::string("export"), "import " + root + "/two.txt"}) {
      // Clears what the last round planted; for a link this removes the link and not /dev/zero.
      // The backup left by the imports of SetUp goes too, so that one found at the end can only
      // come from this command.
      fs::remove_all(dat);
      fs::remove(home + "/MORVEL.BAK");
      c.plant();
      // symlink_status looks at the link itself; following it would report the device behind it.
      const fs::file_type planted = fs::symlink_status(dat).type();
      std::vector<std::string> argv = {std::string(MORVEL_DIST_DIR) + "/morvel", "--home", home,
                                       "entries"};
      // Cuts the command at its blanks, as no shell does it here. At the last word find gives
      // npos, substr takes the rest and the loop ends.
      for (size_t at = 0, end; at != std::string::npos;
           at = end == std::string::npos ? end : end + 1) {
        end = command.find(' ', at);
        argv.push_back(command.substr(at, end - at));
      }
      // The time limit turns a command that waits on the FIFO or reads /dev/zero without end into
      // a failed check instead of a test that never finishes.
      support::ProcessResult r = support::runProcess({argv, {}, "", "", std::chrono::seconds(10)});
      EXPECT_FALSE(r.timedOut) << c.name << ", " << command;
      EXPECT_EQ(r.status, 1) << c.name << ", " << command << ": " << r.err;
      EXPECT_NE(r.err.find("morvel: " + dat + " " + c.message), std::string::npos)
          << c.name << ", " << command << ": " << r.err;
      // The first newline is also the last character, so the message is exactly one line.
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.name << ", " << command << ": " << r.err;
      EXPECT_EQ(fs::symlink_status(dat).type(), planted) << c.name << ", " << command;
      EXPECT_FALSE(fs::exists(home + "/MORVEL.BAK")) << c.name << ", " << command;
    }
  }
}

// The 0Ah in front of the name searched for is its length byte: "Café Größe" takes 10 bytes in
// code page 437, though more in UTF-8.
TEST_F(ImportCommand, TextIsUtf8AndRawKeepsTheDataFilesBytes) {
  // Code page 437 in the data file: é 82h, ö 94h, ß E1h, « AEh, » AFh.
  EXPECT_NE(data.find("\x0A"
                      "Caf\x82 Gr\x94\xE1"
                      "e"),
            std::string::npos);
  ASSERT_EQ(morvel("entries export", &out), 0);
  EXPECT_NE(out.find("one upper a | Café Größe | C:\\USR\\BIN\\NANO | «x»\n"), std::string::npos)
      << out;
  ASSERT_EQ(morvel("--raw entries export " + root + "/raw.txt", &out), 0) << out;
  std::string raw = readFile(root + "/raw.txt");
  // The literal is broken before the e, which would otherwise be read as one more hex digit of
  // \xE1.
  EXPECT_NE(raw.find("one upper a | Caf\x82 Gr\x94\xE1"
                     "e | C:\\USR\\BIN\\NANO | \xAEx\xAF\n"),
            std::string::npos);
  // Both forms read back to the same file.
  ASSERT_EQ(morvel("--raw entries import " + root + "/raw.txt", &out), 0) << out;
  // The raw text came from this very data file, so importing it must change no entry and leave
  // every byte as it was.
  EXPECT_NE(out.find("0 of 84 entries changed"), std::string::npos) << out;
  EXPECT_EQ(readFile(home + "/MORVEL.DAT"), data);
}

}  // namespace
