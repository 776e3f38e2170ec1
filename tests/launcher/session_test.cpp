// The launcher's loop with a stand-in menu program: a script that logs the
// number it is started with and writes what a start should leave into the
// PC image, so every way a menu run can end is met on purpose.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "launcher/program_dir.h"
#include "launcher/test_files.h"
#include "platform/dos/dos_fs.h"
#include "platform/image/pc_image.h"

namespace {

using launcher_test::readFile;
using launcher_test::writeFile;

namespace fs = std::filesystem;

struct LauncherRun {
  int status = -1;
  std::string out;
};

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/morvel-session-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    home = root + "/home";
    work = root + "/work";
    for (const std::string& d : {home, work, root + "/run"}) fs::create_directories(d);
    writeFile(home + "/MV0192.EXE",
              "#!/bin/sh\n"
              "echo \"$1\" >> " +
                  root +
                  "/words\n"
                  "echo \"$COMSPEC\" > " +
                  root +
                  "/comspec\n"
                  "n=$(wc -l < " +
                  root +
                  "/words)\n"
                  "dd if=\"$MORVEL_PC_IMAGE\" of=" +
                  root + "/screen$n bs=4000 count=1 skip=" +
                  std::to_string((platform::kImageHeaderSize + 0xB8000) / 4000) +
                  " status=none 2>/dev/null\n"
                  "for patch in " +
                  root +
                  "/start$n.*; do\n"
                  "  [ -e \"$patch\" ] || continue\n"
                  "  dd if=\"$patch\" of=\"$MORVEL_PC_IMAGE\" bs=1 seek=\"${patch##*.}\" "
                  "conv=notrunc status=none\n"
                  "done\n"
                  "[ -e " +
                  root + "/shorten$n ] && truncate -s 100 \"$MORVEL_PC_IMAGE\"\n" + "[ -e " + root +
                  "/crash$n ] && exit 7\n"
                  "[ -e " +
                  root +
                  "/kill$n ] && kill -9 $$\n"
                  "[ -e " +
                  root +
                  "/killlauncher$n ] && kill -9 $PPID\n"
                  "exit 0\n",
              0755);
    writeFile(home + "/MV0192.OVL", std::string(resourceFileSize, 0));
    writeFile(home + "/MORVEL.DOC", "doc");
    writeFile(home + "/COMMAND.COM", "#!/bin/sh\n", 0755);
    writeFile(home + "/MORVEL.DAT", std::string(10455, 0));
    writeFile(
        work + "/writer",
        "#!/bin/sh\npwd > " + root + "/out\nfor a; do echo \"$a\" >> " + root + "/out; done\n",
        0755);
    platform::PcConfig config;
    dos = platform::DosFileSystem(config);
  }
  void TearDown() override { fs::remove_all(root); }

  void patch(int start, uint32_t fileOffset, const std::string& bytes) {
    writeFile(root + "/start" + std::to_string(start) + "." + std::to_string(fileOffset), bytes);
  }
  static std::string counted(const std::string& s) { return std::string(1, char(s.size())) + s; }
  static std::string far(uint16_t offset, uint16_t segment) {
    return {char(offset & 0xFF), char(offset >> 8), char(segment & 0xFF), char(segment >> 8)};
  }
  // Start n hands over `path` and `tail` (at 9000:0000), `dir` current on C:.
  void request(int start, const std::string& path, const std::string& tail,
               const std::string& dir) {
    patch(start, platform::kImageHeaderSize + 0x4F0, far(0x0010, 0x9000) + far(0x0090, 0x9000));
    patch(start, platform::kImageHeaderSize + 0x90010, counted(path));
    patch(start, platform::kImageHeaderSize + 0x90090, counted(tail));
    std::string cwd = dir;
    cwd.resize(platform::kDosPathSize, '\0');
    patch(start, offsetof(platform::ImageHeader, currentDir) + 2 * platform::kDosPathSize, cwd);
  }
  void exitAt(int start) { patch(start, platform::kImageHeaderSize + 0x4F0, far(0, 0)); }
  std::string workDos() const { return dos.toDos(work).substr(3); }

  LauncherRun launch(const std::string& options = "", std::string runtimeDir = "") {
    LauncherRun run;
    if (runtimeDir.empty()) runtimeDir = root + "/run";
    std::string command = "XDG_RUNTIME_DIR=" + runtimeDir + " " + MORVEL_DIST_DIR +
                          "/morvel --home " + home + " " + options + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
    int st = pclose(p);
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return run;
  }
  std::string root, home, work;
  platform::DosFileSystem dos;
};

TEST_F(Session, RunsTheRequestInItsFolderAndPassesAFailedStartBack) {
  request(1, dos.toDos(work + "/writer") + ".EXE", "one \"two three\" ; rm -rf ~", workDos());
  request(2, "C:\\NODIR\\X.EXE", "", "");
  exitAt(3);
  LauncherRun r = launch();
  EXPECT_EQ(r.status, 0) << r.out;
  // First start, after a good run, after a run that failed with 3.
  EXPECT_EQ(readFile(root + "/words"), "32768\n0\n3\n");
  EXPECT_EQ(readFile(root + "/out"), work + "\none\ntwo three\n;\nrm\n-rf\n~\n");
  EXPECT_EQ(readFile(root + "/comspec"), dos.toDos(home + "/COMMAND.COM") + "\n");
  // What the launcher said is on the text screen the menu starts with.
  std::string screen = readFile(root + "/screen2");
  std::string text;
  for (size_t i = 0; i < screen.size(); i += 2) text += screen[i];
  EXPECT_NE(text.find("running " + dos.toDos(work + "/writer")), std::string::npos);
  EXPECT_NE(text.find("ended with status 0"), std::string::npos);
  EXPECT_NE(r.out.find("cannot run C:\\NODIR\\X.EXE"), std::string::npos) << r.out;
  // The image is gone with the session.
  EXPECT_TRUE(fs::is_empty(root + "/run/morvel"));
}

// A program that cannot start or be found is named with the host file the
// launcher looked for, and a permission problem says so.
TEST_F(Session, AFailedStartNamesTheFileAndItsReason) {
  writeFile(work + "/noexec", "#!/bin/sh\n", 0644);
  request(1, dos.toDos(work + "/noexec"), "", workDos());
  request(2, dos.toDos(work + "/gone") + ".EXE", "", workDos());
  request(3, "C:\\NODIR\\X.EXE", "", "");
  exitAt(4);
  LauncherRun r = launch();
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(readFile(root + "/words"), "32768\n5\n2\n3\n");
  for (const std::string& said : {work + "/noexec: permission denied (DOS error 5)",
                                  "GONE.EXE does not exist: looked for " + work + "/GONE.EXE",
                                  std::string("does not exist: looked for /NODIR/X.EXE")}) {
    EXPECT_NE(r.out.find(said), std::string::npos) << said << " in " << r.out;
  }
}

TEST_F(Session, OptionsSetTheirBitsOnEveryStart) {
  request(1, "C:\\NODIR\\X.EXE", "", "");
  exitAt(2);
  EXPECT_EQ(launch("--mono --assume-vga").status, 0);
  EXPECT_EQ(readFile(root + "/words"), "57344\n24579\n");
}

TEST_F(Session, MenuThatFailsEndsTheLoopWithStatusOne) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"refused", [] {}, "did not start"},
      {"crashed", [&] { writeFile(root + "/crash1", ""); }, "ended with status 7"},
      {"killed", [&] { writeFile(root + "/kill1", ""); }, "stopped by signal 9"},
      {"bad pointer",
       [&] { patch(1, platform::kImageHeaderSize + 0x4F0, far(0xFFF0, 0xFFFF) + far(0, 0)); },
       "outside the PC's memory"},
      {"long path", [&] { request(1, std::string(80, 'A'), "", ""); }, "more than its 79"},
  };
  for (const Case& c : cases) {
    SetUp();
    c.arrange();
    LauncherRun r = launch();
    EXPECT_EQ(r.status, 1) << c.name << ": " << r.out;
    EXPECT_EQ(readFile(root + "/words"), "32768\n") << c.name;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.name << ": " << r.out;
    EXPECT_FALSE(fs::exists(root + "/out")) << c.name;
    TearDown();
  }
}

TEST_F(Session, DryRunShowsTheCommandAndRunsNothing) {
  request(1, dos.toDos(work + "/writer") + ".EXE", "a \"b c\" ; rm -rf ~", workDos());
  LauncherRun r = launch("--dry-run");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("would run: cd " + work + " && " + work + "/writer a 'b c' ';' rm -rf '~'"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(root + "/out"));
}

TEST_F(Session, PrintsTheEntrysTextInUtf8WithControlCodesQuoted) {
  // A shared menu file's tail: code page 437 letters, and a title-setting escape.
  const std::string tail = "Caf\x82 \x1B]0;owned\x07";
  for (const char* option : {"--dry-run", ""}) {
    SetUp();
    request(1, dos.toDos(work + "/writer") + ".EXE", tail, workDos());
    exitAt(2);
    LauncherRun r = launch(option);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find('\x1B'), std::string::npos) << option << ": " << r.out;
    EXPECT_NE(r.out.find("Caf\xC3\xA9 \\x1B]0;owned\\x07"), std::string::npos)
        << option << ": " << r.out;
    TearDown();
  }
}

// A menu (or a program it ran) that shortens the shared image must not end
// the launcher with SIGBUS: it says so, ends, and removes the image.
TEST_F(Session, ImageShortenedByAChildEndsTheSessionWithAMessage) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"by the menu", [&] { writeFile(root + "/shorten1", ""); }},
      {"by the program run",
       [&] { request(1, dos.toDos(work + "/shorten") + ".EXE", "", workDos()); }},
  };
  for (const Case& c : cases) {
    SetUp();
    writeFile(work + "/shorten",
              "#!/bin/sh\nfor f in " + root + "/run/morvel/*.img; do truncate -s 0 \"$f\"; done\n",
              0755);
    c.arrange();
    exitAt(2);
    LauncherRun r = launch();
    EXPECT_EQ(r.status, 1) << c.name << ": " << r.out;
    EXPECT_NE(r.out.find("was damaged"), std::string::npos) << c.name << ": " << r.out;
    EXPECT_TRUE(fs::is_empty(root + "/run/morvel")) << c.name;
    TearDown();
  }
}

// A launcher killed outright leaves its image; the next start removes it
// and every other image whose session is gone, and none of a live one.
TEST_F(Session, StartRemovesTheImagesOfSessionsThatAreGoneAndOnlyThose) {
  writeFile(root + "/killlauncher1", "");
  launch();
  const std::string images = root + "/run/morvel";
  ASSERT_EQ(std::distance(fs::directory_iterator(images), fs::directory_iterator()), 1);

  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  std::string stat = readFile("/proc/self/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field, started;
  for (int i = 3; i <= 22 && fields >> field; ++i) started = field;
  const std::string self = std::to_string(getpid()), dead = std::to_string(gone);
  struct Planted {
    std::string name;
    bool locked, kept;
  } planted[] = {
      {"pc-" + dead + "-" + started + "-0000000a.img", false, false},  // its process ended
      {"pc-" + dead + "-0000000b.img", false, false},  // as older launchers named it
      {"pc-" + self + "-1" + started + "-0000000c.img", false, false},  // its pid is another's now
      {"pc-" + self + "-" + started + "-0000000d.img", true, true},     // a live session
      {"pc-" + self + "-" + started + "-0000000e.img", false, true},    // one that is starting
      {"pc-" + dead + "-" + started + "-0000000f.img", true, true},     // its lock is held
      {"notes.txt", false, true},
  };
  std::vector<int> locks;
  for (const Planted& p : planted) {
    writeFile(images + "/" + p.name, std::string(4096, 0), 0600);
    if (!p.locked) continue;
    locks.push_back(open((images + "/" + p.name).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(flock(locks.back(), LOCK_EX | LOCK_NB), 0);
  }
  exitAt(2);
  LauncherRun r = launch();
  EXPECT_EQ(r.status, 0) << r.out;
  for (const Planted& p : planted) EXPECT_EQ(fs::exists(images + "/" + p.name), p.kept) << p.name;
  EXPECT_EQ(std::distance(fs::directory_iterator(images), fs::directory_iterator()), 4);
  for (int fd : locks) close(fd);
}

TEST_F(Session, RuntimeFolderThatDoesNotExistFallsBackToTmp) {
  exitAt(1);
  LauncherRun r = launch("", root + "/no/such/folder");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(readFile(root + "/words"), "32768\n");
  EXPECT_FALSE(fs::exists(root + "/no"));
}

// The launcher finds no MORVEL.DAT but a whole backup: it puts the backup
// back and says so, where it once wrote a starter file over both copies.
TEST_F(Session, MissingDataFileIsRestoredFromItsBackupAndSaid) {
  fs::remove(home + "/MORVEL.DAT");
  const std::string backup(10455, 'b');
  writeFile(home + "/MORVEL.BAK", backup);
  exitAt(1);
  LauncherRun r = launch();
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("restored it from MORVEL.BAK"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("first data file"), std::string::npos) << r.out;
  EXPECT_EQ(readFile(home + "/MORVEL.DAT"), backup);
  EXPECT_EQ(readFile(home + "/MORVEL.BAK"), backup);
}

TEST(StagedProgramDirectory, HoldsEverythingTheLauncherNeeds) {
  std::string error;
  EXPECT_TRUE(launcher::checkProgramDir(MORVEL_DIST_DIR, error)) << error;
  // The Settings record is found exactly once, with the shipped values.
  EXPECT_EQ(launcher::readSettingsBytes(std::string(MORVEL_DIST_DIR) + "/MV0192.EXE"),
            (std::vector<uint8_t>{0, 0, 1, 1}));
}

}  // namespace
