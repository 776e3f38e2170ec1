// The console driven headless through a whole session: the menu hands over a
// program, the console runs it on a pseudo-terminal with the script's keys,
// and the menu's F5 shows what it left on the PC's text screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "launcher/entry_store.h"
#include "launcher/program_dir.h"
#include "launcher/test_files.h"
#include "platform/dos/dos_fs.h"

namespace {

using launcher_test::readFile;
using launcher_test::writeFile;

namespace fs = std::filesystem;

int shell(const std::string& command, std::string* out = nullptr) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  char buf[512];
  size_t n;
  std::string text;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  if (out) *out = text;
  int st = pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

class ConsoleSession : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/morvel-console-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    home = root + "/home";
    for (const std::string& d : {home, root + "/run"}) fs::create_directories(d);
    for (const char* name : launcher::kProgramFiles) {
      fs::copy_file(std::string(MORVEL_DIST_DIR) + "/" + name, home + "/" + name);
    }
    ASSERT_TRUE(launcher::writeSettingsBytes(home + "/MV0192.EXE", {0, 0, 0, 0}));
  }
  void TearDown() override {
    if (!getenv("KEEP")) fs::remove_all(root);
  }

  // Entry a of Menu One runs `program` (a shell script).
  void entryRuns(const std::string& program) {
    writeFile(root + "/prog", "#!/bin/sh\n" + program, 0755);
    platform::PcConfig config;
    platform::DosFileSystem dos(config);
    data::EntryTable table{};
    table[1].menuName.assign("Program");
    table[1].fileName.assign(dos.toDos(root + "/prog"));
    std::string error;
    ASSERT_TRUE(launcher::saveEntryFile(home, table, error)) << error;
  }

  int session(const std::string& script, std::string& out) {
    writeFile(root + "/script", script);
    return shell("MORVEL_HOST=headless MORVEL_CONSOLE=window MORVEL_SCRIPT=" + root +
                     "/script XDG_RUNTIME_DIR=" + root + "/run timeout 120 " + MORVEL_DIST_DIR +
                     "/morvel --home " + home + " </dev/null",
                 &out);
  }

  // Character and attribute of the cell at (column, row) of a text dump.
  static std::pair<char, int> cell(const std::string& text, int column, int row) {
    size_t at = size_t(row * 80 + column) * 2;
    if (at + 1 >= text.size()) return {0, -1};
    return {text[at], static_cast<unsigned char>(text[at + 1])};
  }
  static std::string row(const std::string& text, int r, int from, int count) {
    std::string s;
    for (int c = from; c < from + count; ++c) s += cell(text, c, r).first;
    return s;
  }

  std::string root, home;
};

TEST_F(ConsoleSession, ProgramGetsTheTypedLineAndLeavesItsColouredScreenForF5) {
  entryRuns(
      "printf '\\033[2J\\033[H\\033[31mred\\033[0m \\033[1;44mbold\\033[0m\\n'\n"
      "printf '\\033[5;10Hat 5,10'\n"
      "printf '\\033[7;1Hname? '\n"
      "read line\n"
      "printf '\\033[38;5;46mgot\\033[0m \\033[38;2;250;250;80;48;5;19m%s\\033[0m\\n' \"$line\"\n"
      "printf 'caf\\303\\251 \\342\\202\\254 \\342\\225\\255\\n'\n"
      "echo \"$line\" > " +
      root + "/line\n");
  std::string out;
  int status = session("key a\n---\ntype hello world\nkey enter\n---\nkey f5\ntext " + root +
                           "/screen\nkey esc\nkey alt+x\n",
                       out);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(readFile(root + "/line"), "hello world\n") << out;
  std::string text = readFile(root + "/screen");
  ASSERT_EQ(text.size(), 4000u) << out;
  // ANSI red is the PC's colour 4; bold on ANSI blue is bright white on 1.
  EXPECT_EQ(row(text, 0, 0, 8), "red bold");
  EXPECT_EQ(cell(text, 0, 0).second, 0x04);
  EXPECT_EQ(cell(text, 3, 0).second, 0x07);
  EXPECT_EQ(cell(text, 4, 0).second, 0x1F);
  EXPECT_EQ(row(text, 4, 9, 7), "at 5,10");
  // The echo of the typed line where the cursor was, then the program's answer
  // in colours of the 256 and true colours: the nearest of the 16 (pure green
  // 46 is nearer green than bright green, pale yellow is yellow, 19 blue).
  EXPECT_EQ(row(text, 6, 0, 17), "name? hello world");
  EXPECT_EQ(row(text, 7, 0, 15), "got hello world");
  EXPECT_EQ(cell(text, 0, 7).second, 0x02);
  EXPECT_EQ(cell(text, 4, 7).second, 0x1E);
  // e acute is in the code page, the euro is not; a rounded corner looks like a square one.
  EXPECT_EQ(row(text, 8, 0, 8), "caf\x82 \xA8 \xDA");
  // The launcher's own line follows what the program left.
  EXPECT_NE(row(text, 9, 0, 80).find("ended with status 0"), std::string::npos)
      << row(text, 9, 0, 80);
}

TEST_F(ConsoleSession, HostileOutputLeavesTheSessionGoingOn) {
  // Sequences that crash or hang the emulation library on its own, and
  // queries by the thousand whose answers the program never reads.
  entryRuns(
      "p='1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1'\n"
      "printf \"\\033[${p}m\\033[${p}H\\033[1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1:1m\"\n"
      "printf '\\302\\205\\302\\205\\302\\205\\033[2J\\033[H\\033[b\\314\\201\\033[3b'\n"
      "i=0\n"
      "while [ $i -lt 3000 ]; do\n"
      "  printf '\\033[c\\033[6n\\033[>c\\033P$qm\\033\\\\\\033]10;?\\007'\n"
      "  i=$((i+1))\n"
      "done\n"
      "printf '\\033c\\033[3;1Hstill here\\n'\n"
      "echo done > " +
      root + "/done\n");
  std::string out;
  int status =
      session("key a\n---\n---\nkey f5\ntext " + root + "/screen\nkey esc\nkey alt+x\n", out);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(readFile(root + "/done"), "done\n") << out;
  std::string text = readFile(root + "/screen");
  ASSERT_EQ(text.size(), 4000u) << out;
  EXPECT_EQ(row(text, 2, 0, 10), "still here");
  std::string screen;
  for (int r = 0; r < 25; ++r) screen += row(text, r, 0, 80) + "\n";
  EXPECT_NE(screen.find("ended with status 0"), std::string::npos) << screen;
}

TEST_F(ConsoleSession, ClosingTheConsoleHangsTheProgramUpAndTheMenuComesBack) {
  entryRuns("trap 'echo hup > " + root + "/hup; exit 1' HUP\necho waiting\nread line\n");
  std::string out;
  int status = session("key a\n---\nclose\n---\nkey alt+x\n", out);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(readFile(root + "/hup"), "hup\n") << out;
  EXPECT_NE(out.find("ended with status 1"), std::string::npos) << out;
}

TEST_F(ConsoleSession, ProgramStillWaitingWhenTheScriptRunsOutIsHungUp) {
  entryRuns("trap 'echo hup > " + root + "/hup; exit 1' HUP\nread line\n");
  // However the console's section ends, the session goes on with the next.
  for (const std::string& section :
       {std::string(), std::string("wait 18\n"), "shot " + root + "/console.png\n"}) {
    fs::remove(root + "/hup");
    std::string out;
    int status = session("key a\n---\n" + section + "---\nkey alt+x\n", out);
    EXPECT_EQ(status, 0) << section << out;
    EXPECT_EQ(readFile(root + "/hup"), "hup\n") << section << out;
    EXPECT_NE(out.find("input script has run out"), std::string::npos) << section << out;
  }
  EXPECT_TRUE(fs::exists(root + "/console.png"));
}

TEST_F(ConsoleSession, ProgramThatIgnoresTheHangUpIsLeftRunningAndTheMenuComesBack) {
  entryRuns("echo $$ > " + root + "/pid\ntrap '' HUP\nexec sleep 30\n");
  std::string out;
  int status = session("key a\n---\n---\nkey alt+x\n", out);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("goes on without its console"), std::string::npos) << out;
  // It did go on: it is still there to be ended.
  pid_t pid = pid_t(std::atoi(readFile(root + "/pid").c_str()));
  ASSERT_GT(pid, 0);
  EXPECT_EQ(kill(pid, SIGTERM), 0);
}

TEST_F(ConsoleSession, AnUnknownConsoleChoiceIsRefused) {
  for (std::string how : {"MORVEL_CONSOLE=tty ", "MORVEL_CONSOLE= --console=pty "}) {
    std::string out;
    std::string command = how.substr(0, how.find(' '));
    std::string option = how.substr(how.find(' ') + 1);
    int status =
        shell(command + " " + MORVEL_DIST_DIR + "/morvel --home " + home + " " + option, &out);
    EXPECT_EQ(status, 2) << how << out;
    EXPECT_NE(out.find("window, terminal or none"), std::string::npos) << how << out;
  }
}

}  // namespace
