#include "launcher/run_plan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/as_nobody.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using launcher::RunPlan;
using Args = std::vector<std::string>;

// Drive C: is a temporary folder with a few kinds of program in TOOLS.
class Plans : public ::testing::Test {
 protected:
  void SetUp() override {
    root = temp_.str();
    fs::create_directories(root + "/tools");
    file("tools/writer", "#!/bin/sh\n", 0755);
    file("tools/Dosprog.exe", "MZ\x90\x00", 0644);
    file("tools/GAME.COM", "\xB4\x4C\xCD\x21", 0644);
    file("tools/run.bat", "echo hi\n", 0644);
    file("tools/COMMAND.COM", "#!/bin/sh\n", 0755);
    platform::PcConfig config;
    config.driveRoot[2] = root;
    image = platform::PcImage::anonymous(config);
    currentDir("TOOLS");
    tools.shell = "/bin/myshell";
    // Programs of the user's own folders keep the menu's current directory.
    tools.startFolder = root + "/work";
  }
  void file(const std::string& name, const std::string& bytes, mode_t mode) {
    std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    chmod((root + "/" + name).c_str(), mode);
  }
  void currentDir(const char* dir) {
    image->header().dosCurrentDrive = 2;
    std::strncpy(image->header().currentDir[2], dir, platform::kDosPathSize - 1);
  }
  RunPlan plan(const std::string& path, const std::string& tail) {
    return launcher::planRun(*image, path, tail, tools);
  }
  support::TempDir temp_{"morvel-plan"};
  std::string root;
  std::unique_ptr<platform::PcImage> image;
  launcher::HostTools tools;
};

TEST_F(Plans, HostProgramsRunInTheCurrentDirectoryWithTheirArguments) {
  RunPlan p = plan("C:\\TOOLS\\WRITER.EXE", "a \"b c\" ; rm -rf ~");
  ASSERT_EQ(p.kind, RunPlan::Kind::Host) << p.problem;
  EXPECT_EQ(p.argv, (Args{root + "/tools/writer", "a", "b c", ";", "rm", "-rf", "~"}));
  EXPECT_EQ(p.cwd, root + "/tools");
  EXPECT_EQ(launcher::describePlan(p),
            "cd " + root + "/tools && " + root + "/tools/writer a 'b c' ';' rm -rf '~'");
}

TEST_F(Plans, ProgramsFromSystemFoldersRunWhereTheUserWorks) {
  platform::PcConfig config;
  config.driveRoot[2] = "/";
  image = platform::PcImage::anonymous(config);
  currentDir("USR\\BIN");
  RunPlan p = plan("C:\\USR\\BIN\\ENV", "");
  ASSERT_EQ(p.kind, RunPlan::Kind::Host) << p.problem;
  EXPECT_EQ(p.cwd, root + "/work");
  EXPECT_EQ(launcher::describePlan(p).rfind("cd " + root + "/work && /usr/bin/env", 0), 0u);

  // The system's trees count even where the user may write them (root).
  for (const char* folder : {"/usr/bin", "/usr", "/etc", "/"}) {
    EXPECT_TRUE(launcher::isSystemFolder(folder)) << folder;
  }
  EXPECT_FALSE(launcher::isSystemFolder("/tmp"));
  EXPECT_FALSE(launcher::isSystemFolder(root)) << "a folder of the user's own";
}

TEST_F(Plans, CommandProcessorGivesAShellOrRunsABatchFile) {
  RunPlan shell = plan("C:\\TOOLS\\COMMAND.COM", "");
  EXPECT_EQ(shell.kind, RunPlan::Kind::Shell);
  EXPECT_EQ(shell.argv, (Args{"/bin/myshell"}));
  tools.commandProcessor = "/usr/lib/morvel/COMMAND.COM";
  EXPECT_EQ(plan("C:\\TOOLS\\COMMAND.COM", "").argv,
            (Args{"/bin/sh", "/usr/lib/morvel/COMMAND.COM"}));

  RunPlan batch = plan("C:\\TOOLS\\COMMAND.COM", "/C C:\\TOOLS\\RUN.BAT x \"y z\"");
  ASSERT_EQ(batch.kind, RunPlan::Kind::Batch) << batch.problem;
  EXPECT_EQ(batch.argv, (Args{"/bin/sh", root + "/tools/run.bat", "x", "y z"}));

  EXPECT_EQ(plan("C:\\TOOLS\\COMMAND.COM", "/C").kind, RunPlan::Kind::Nothing);
  RunPlan missing = plan("C:\\TOOLS\\COMMAND.COM", "/C C:\\TOOLS\\GONE.BAT");
  EXPECT_EQ(missing.error, 2);
}

TEST_F(Plans, DosProgramsGoToDosboxOrFailWithFormatError) {
  for (const char* path : {"C:\\TOOLS\\DOSPROG.EXE", "C:\\TOOLS\\GAME.COM"}) {
    RunPlan none = plan(path, "");
    EXPECT_EQ(none.kind, RunPlan::Kind::Refused) << path;
    EXPECT_EQ(none.error, 11) << path;
  }
  tools.dosbox = "/usr/bin/dosbox";
  tools.dosRunnerFolder = "/run/user/1/morvel/dos-1";
  // In a terminal with no display DOSBox would draw character art: refused
  // before it starts, the entry untried.
  tools.display = false;
  for (const char* path : {"C:\\TOOLS\\DOSPROG.EXE", "C:\\TOOLS\\GAME.COM"}) {
    RunPlan none = plan(path, "");
    EXPECT_EQ(none.kind, RunPlan::Kind::Refused) << path;
    EXPECT_EQ(none.error, 11) << path;
    EXPECT_NE(none.problem.find("is a DOS program: DOSBox needs a display"), std::string::npos);
  }
  tools.display = true;
  // The program's folder is C:, the runner's Y:; the tail goes to RUN.COM as it stands.
  // Nothing of it is echoed: the screen is the program's when it starts.
  const Args mounts = {"-c", "@ECHO OFF",
                       "-c", "MOUNT C \"" + root + "/tools\" >NUL",
                       "-c", "MOUNT Y \"/run/user/1/morvel/dos-1\" >NUL",
                       "-c", "C:",
                       "-c", "CLS",
                       "-c", "Y:\\RUN.COM",
                       "-c", "EXIT"};
  RunPlan p = plan("C:\\TOOLS\\DOSPROG.EXE", "/X > OUT.TXT | MORE");
  ASSERT_EQ(p.kind, RunPlan::Kind::Dos);
  Args expected = {"/usr/bin/dosbox"};
  expected.insert(expected.end(), mounts.begin(), mounts.end());
  EXPECT_EQ(p.argv, expected);
  EXPECT_TRUE(p.environment.empty()) << "no window has been placed yet";
  // DOSBox's window opens where the menu's was.
  image->header().windowPlaced = 1;
  image->header().windowX = 120;
  image->header().windowY = -40;
  EXPECT_EQ(plan("C:\\TOOLS\\DOSPROG.EXE", "").environment, Args{"SDL_VIDEO_WINDOW_POS=120,-40"});
  image->header().windowPlaced = 0;
  EXPECT_EQ(p.dosProgram, "C:\\DOSPROG.EXE");
  EXPECT_EQ(p.dosTail, " /X > OUT.TXT | MORE");
  const std::string shown = launcher::describePlan(p);
  EXPECT_EQ(shown.substr(shown.find("  #")), "  # in DOSBox: C:\\DOSPROG.EXE /X > OUT.TXT | MORE");

  // Its CD images go in as D:, its diskettes as A: (a .bin is a .cue's data).
  for (const char* name :
       {"tools/GAME2.CUE", "tools/GAME2.BIN", "tools/game1.iso", "tools/DISK.IMG"}) {
    file(name, "image", 0644);
  }
  Args withMedia = {
      "/usr/bin/dosbox",
      "-c",
      "@ECHO OFF",
      "-c",
      "MOUNT C \"" + root + "/tools\" >NUL",
      "-c",
      "IMGMOUNT D \"" + root + "/tools/GAME2.CUE\" \"" + root + "/tools/game1.iso\" -t iso >NUL",
      "-c",
      "IMGMOUNT A \"" + root + "/tools/DISK.IMG\" -t floppy >NUL"};
  withMedia.insert(withMedia.end(), mounts.begin() + 4, mounts.end());
  EXPECT_EQ(plan("C:\\TOOLS\\DOSPROG.EXE", "").argv, withMedia);

  // A configuration beside the program: NAME.CONF first, else dosbox.conf;
  // it says what DOSBox mounts, so the images are left to it.
  file("tools/DosBox.Conf", "[cpu]\ncycles=max\n", 0644);
  Args withGeneral = {"/usr/bin/dosbox", "-conf", root + "/tools/DosBox.Conf"};
  withGeneral.insert(withGeneral.end(), mounts.begin(), mounts.end());
  EXPECT_EQ(plan("C:\\TOOLS\\DOSPROG.EXE", "").argv, withGeneral);
  file("tools/dosprog.conf", "[dos]\nems=false\n", 0644);
  Args withOwn = {"/usr/bin/dosbox", "-conf", root + "/tools/dosprog.conf"};
  withOwn.insert(withOwn.end(), mounts.begin(), mounts.end());
  EXPECT_EQ(plan("C:\\TOOLS\\DOSPROG.EXE", "").argv, withOwn);

  // A tail longer than DOS passes on is refused, not cut.
  EXPECT_EQ(plan("C:\\TOOLS\\DOSPROG.EXE", std::string(127, 'x')).kind, RunPlan::Kind::Refused);
}

TEST_F(Plans, PathsThatNameNoProgramAreRefusedWithTheirDosError) {
  struct Case {
    const char* path;
    uint16_t error;
  } cases[] = {
      {"", 2},          {"C:\\TOOLS\\NOTHERE.EXE", 2}, {"C:\\NODIR\\X.EXE", 3},
      {"D:\\X.EXE", 3},  // an unmapped drive
      {"C:\\TOOLS", 5},  // a folder
  };
  for (const Case& c : cases) {
    RunPlan p = plan(c.path, "");
    EXPECT_EQ(p.kind, RunPlan::Kind::Refused) << c.path;
    EXPECT_EQ(p.error, c.error) << c.path;
    EXPECT_FALSE(p.problem.empty()) << c.path;
  }
  // What was looked for is named with its host path.
  EXPECT_NE(
      plan("C:\\TOOLS\\NOTHERE.EXE", "").problem.find("looked for " + root + "/tools/NOTHERE.EXE"),
      std::string::npos);
  EXPECT_NE(plan("C:\\NODIR\\X.EXE", "").problem.find("looked for " + root + "/NODIR/X.EXE"),
            std::string::npos);
  currentDir("GONE");
  EXPECT_EQ(plan("C:\\TOOLS\\WRITER.EXE", "").error, 3);
  image->header().dosCurrentDrive = 30;
  EXPECT_EQ(plan("C:\\TOOLS\\WRITER.EXE", "").error, 3);
}

// A program in a folder the user may not read is refused with access
// denied and the folder named, not as missing; planned by a user without the
// permissions (root, who reads every folder, becomes nobody for it).
TEST_F(Plans, AProgramInAFolderTheUserMayNotReadIsAPermissionProblem) {
  fs::create_directories(root + "/tools/locked/sub");
  file("tools/locked/prog", "#!/bin/sh\n", 0755);
  chmod(root.c_str(), 0755);
  chmod((root + "/tools").c_str(), 0755);
  chmod((root + "/tools/locked").c_str(), 0);
  const struct {
    const char* path;
    std::string says;
  } cases[] = {
      {"C:\\TOOLS\\LOCKED\\PROG",
       "permission denied: " + root +
           "/tools/locked may not be read to find C:\\TOOLS\\LOCKED\\PROG"},
      {"C:\\TOOLS\\LOCKED\\SUB\\X.EXE",
       "permission denied: " + root + "/tools/locked may not be read"},
  };
  const support::AsNobodyResult r = support::asNobody([&] {
    std::string said;
    for (const auto& c : cases) {
      const RunPlan p = plan(c.path, "");
      said += std::to_string(p.error) + " " + p.problem + "\n";
    }
    return said;
  });
  ASSERT_TRUE(r.ran) << r.error;
  const std::string& said = r.said;
  std::istringstream lines(said);
  for (const auto& c : cases) {
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.substr(0, 2), "5 ") << c.path << ": " << line;
    EXPECT_NE(line.find(c.says), std::string::npos) << c.path << ": " << line;
  }
  chmod((root + "/tools/locked").c_str(), 0755);
}

}  // namespace
