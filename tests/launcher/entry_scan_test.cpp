// Entries made from the machine: which program a DOS folder starts, what a
// folder tree and the desktop's entries propose, and `entries add` and
// `entries scan --write` as the user runs them.
#include "launcher/entry_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "launcher/program_dir.h"
#include "launcher/test_files.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using launcher_test::readFile;
using launcher_test::writeFile;

// The MZ signature and 62 zero bytes make 64 bytes, enough for the scan to take the file for a DOS
// program.
const std::string kDosExe = std::string("MZ") + std::string(62, '\0');
const std::string kScript = "#!/bin/sh\necho hello\n";

// The rows rank the candidates. A program named like the folder wins, also when the name is cut to
// eight letters: "Commander Keen" gives COMMANDE. Without one, START.BAT goes before other
// programs, a lone .EXE before a .COM or another batch file, and then the first name in the
// alphabet counts. Setup and install programs are taken only when nothing else is there, and an
// empty folder gives an empty name.
TEST(StartProgram, IsChosenAsAPersonWould) {
  struct Case {
    const char* folder;
    std::vector<std::string> names;
    const char* chosen;
  } cases[] = {
      {"Lemmings", {"LEMMINGS.EXE"}, "LEMMINGS.EXE"},
      {"Game", {"SETUP.EXE"}, "SETUP.EXE"},  // the utility is all there is
      {"Game", {"INSTALL.EXE", "SETUP.EXE", "README.COM", "PLAYME.EXE"}, "PLAYME.EXE"},
      {"Commander Keen", {"KEEN.EXE", "COMMANDE.EXE", "HELP.EXE"}, "COMMANDE.EXE"},
      {"doom", {"DOOM.EXE", "SETUP.EXE", "IPXSETUP.EXE", "SERSETUP.EXE", "DM.EXE"}, "DOOM.EXE"},
      {"Tools", {"A.EXE", "B.EXE", "START.BAT"}, "START.BAT"},
      {"Tools", {"ZED.EXE", "ALPHA.COM", "LOADER.BAT"}, "ZED.EXE"},  // the only .EXE
      {"Tools", {"ZED.EXE", "ALPHA.EXE"}, "ALPHA.EXE"},              // the first by name
      {"Empty", {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(launcher::chooseStartProgram(c.folder, c.names), c.chosen) << c.folder;
  }
}

// Builds the tree anew for each test, so a test may write in it without touching the next one's.
class Scan : public ::testing::Test {
 protected:
  // A tree as a user keeps it: DOS program folders, a folder of scripts,
  // an archive, and the desktop's entries of the user and the system.
  void SetUp() override {
    for (const auto& [path, bytes] : std::map<std::string, std::string>{
             {"/dos/KEEN/KEEN.EXE", kDosExe},
             {"/dos/KEEN/INSTALL.EXE", kDosExe},
             {"/dos/SETUPONLY/SETUP.EXE", kDosExe},
             {"/dos/NESTED/DEEP/WORD/WP.COM", "\xB4\x4C\xCD\x21"},
             {"/dos/NESTED/README.TXT", "not a program"},
             {"/dos/QUEST/QUEST.EXE", kDosExe},
             {"/dos/QUEST/QUEST.ISO", "iso"},
             {"/dos/QUEST/DISK1.IMG", "img"},
             {"/dos/ARCHIVE/GAME.ZIP", "PK"},
         }) {
      // Joined as strings, because the / of fs::path would take the leading slash for an absolute
      // path and drop the tree.
      fs::create_directories(fs::path(tree.str() + path).parent_path());
      writeFile(tree.str() + path, bytes);
    }
    fs::create_directories(tree / "bin");
    // The file mode is what counts here: the same script text with mode 0644 is not proposed.
    writeFile(tree.str() + "/bin/hello-world", kScript, 0755);
    writeFile(tree.str() + "/bin/notes.txt", "text", 0644);
    writeFile(tree.str() + "/bin/not-mine", kScript, 0644);  // not executable

    fs::create_directories(tree / "user/applications");
    // An entry in a subfolder of applications must be found as well, hence kde.
    fs::create_directories(tree / "system/applications/kde");
    // All entries but the one in missing.desktop run this same script, so whatever is left out is
    // left out for its own keys and not for its program.
    const std::string tool = tree.str() + "/bin/hello-world";
    auto desktop = [&](const std::string& where, const std::string& body) {
      writeFile(tree.str() + where, "[Desktop Entry]\nType=Application\n" + body);
    };
    // Terminal=true is what gives the note "a text program", and %U stands for files the desktop
    // would pass, so it must not reach the parameter.
    desktop(
        "/user/applications/editor.desktop",
        "Name=Editor\nName[de]=Bearbeiter für Text\nExec=" + tool + " --new %U\nTerminal=true\n");
    desktop("/user/applications/hidden.desktop",
            "Name=Hidden\nExec=" + tool + "\nNoDisplay=true\n");
    // Shares its file name with an entry of the system folder, which it has to mask as well as
    // itself.
    desktop("/user/applications/gone.desktop", "Name=Gone\nExec=" + tool + "\nHidden=true\n");
    desktop("/system/applications/gone.desktop", "Name=Shown if not hidden\nExec=" + tool + "\n");
    // Meant for KDE alone, while the test names GNOME as the desktop.
    desktop("/system/applications/kde/only.desktop",
            "Name=KDE only\nExec=" + tool + "\nOnlyShowIn=KDE;\n");
    desktop("/system/applications/percent.desktop",
            "Name=Percent\nName[de]=百分率\nExec=" + tool + " 100%% %f\n");
    desktop("/system/applications/missing.desktop", "Name=Missing\nExec=/no/such/program\n");
  }

  // Gives the DOS form of a host path. Expected paths are made with it too, so no test spells out
  // a drive letter.
  platform::DosFileSystem dos{platform::PcConfig{}};
  support::TempDir tree{"morvel-scan"};
};

// Both scans add to the same result, so the entries of bin follow those of dos. Within dos the
// order is that of the folders: KEEN, NESTED, QUEST, SETUPONLY. ARCHIVE holds no program and gives
// nothing, and WORD is named for the folder that holds WP.COM, not for NESTED above it.
TEST_F(Scan, FolderTreeGivesOneEntryAProgramFolderAndEachScript) {
  launcher::ScanResult r;
  launcher::scanFolder(tree.str() + "/dos", dos, r);
  launcher::scanFolder(tree.str() + "/bin", dos, r);
  std::vector<std::string> got;
  for (const launcher::Proposal& p : r.found) got.push_back(p.name + " | " + p.note);
  const std::vector<std::string> expected = {
      "KEEN | KEEN.EXE of 2 programs",
      "WORD | ",
      "QUEST | CD image D: QUEST.ISO; diskette A: DISK1.IMG",
      "SETUPONLY | ",
      "Hello-World | ",
  };
  EXPECT_EQ(got, expected);
  EXPECT_EQ(r.found[0].program, dos.toDos(tree.str() + "/dos/KEEN/KEEN.EXE"));
  EXPECT_EQ(r.found[1].program, dos.toDos(tree.str() + "/dos/NESTED/DEEP/WORD/WP.COM"));
}

TEST_F(Scan, DesktopEntriesAsTheDesktopsMenuShowsThem) {
  launcher::DesktopPlaces places;
  // The user's folder stands before the system's, so its gone.desktop is the one that counts.
  places.folders = {tree.str() + "/user/applications", tree.str() + "/system/applications"};
  places.desktops = {"GNOME"};
  // The translated names are picked by these variables. They belong to the whole process and are
  // removed after the scan, or later tests would run in German as well.
  setenv("LANGUAGE", "de", 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  launcher::ScanResult r;
  launcher::scanDesktop(places, dos, r);
  unsetenv("LANGUAGE");
  unsetenv("LC_ALL");
  std::vector<std::string> got;
  for (const launcher::Proposal& p : r.found) {
    got.push_back(p.name + " | " + p.parameter + " | " + p.note);
  }
  // Gone is hidden by the user's own entry of that name; the field codes are
  // gone, %% is %; "für" is written in code page 437 (81h); a name the code
  // page cannot write falls back to the untranslated one.
  const std::vector<std::string> expected = {
      "Bearbeiter f\x81r Text | --new | a text program",
      "Percent | 100% | ",
  };
  EXPECT_EQ(got, expected);
  // Only the entry whose program cannot be found is reported; the hidden ones and the one for KDE
  // are dropped without a word.
  ASSERT_EQ(r.passedOver.size(), 1u);
  EXPECT_NE(r.passedOver[0].find("/no/such/program is not found"), std::string::npos);
}

// The commands as the user runs them, on a program directory of their own.
class EntryCommands : public Scan {
 protected:
  // The base class goes first because home lies inside its tree. The commands then work on copies
  // of the program files, so the build's own are never written.
  void SetUp() override {
    Scan::SetUp();
    fs::create_directories(home);
    for (const char* name : launcher::kProgramFiles) {
      fs::copy_file(std::string(MORVEL_DIST_DIR) + "/" + name, home + "/" + name);
    }
    // An empty menu to start from.
    writeFile(tree.str() + "/empty.txt", "");
    // The text has no entry line, and an import refuses that unless --empty is given.
    ASSERT_EQ(morvel({"--empty", "entries", "import", tree.str() + "/empty.txt"}).status, 0);
  }
  // Runs the built program on this test's home. The two XDG variables point its desktop scan at
  // the entries made in the tree, so the result does not hang on what the machine has installed.
  support::ProcessResult morvel(std::vector<std::string> args) {
    args.insert(args.begin(), {std::string(MORVEL_DIST_DIR) + "/morvel", "--home", home});
    support::ProcessRequest request;
    request.argv = args;
    request.env = {{"XDG_DATA_DIRS", tree.str() + "/system"},
                   {"XDG_DATA_HOME", tree.str() + "/user"}};
    return support::runProcess(request);
  }
  std::string exported() { return morvel({"entries", "export"}).out; }
  // The base class and its tree are built before this member, so the path is ready for this
  // initializer.
  std::string home = tree.str() + "/home";
};

TEST_F(EntryCommands, AddPlacesOneProgramAndRefusesWhatAnEntryCannotHold) {
  const std::string hello = tree.str() + "/bin/hello-world";
  // No place is asked for, so the entry takes the first free one, which in the emptied menus is
  // one upper a. The parameter's blank brings quotes back in the message.
  support::ProcessResult r = morvel({"entries", "add", hello, "-l", "two words"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(
      r.out.find("one upper a: \"Hello-World\" runs " + dos.toDos(hello) + " -l \"two words\""),
      std::string::npos)
      << r.out;
  // A capital letter means the lower half of a menu, so C is lower c. Given a folder, the command
  // names the entry after it.
  r = morvel({"entries", "add", "--menu", "two", "--letter", "C", tree.str() + "/dos/KEEN"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("two lower c: \"KEEN\""), std::string::npos) << r.out;
  // Taken after both additions; the refusals below are measured against it.
  const std::string before = readFile(home + "/MORVEL.DAT");
  EXPECT_EQ(readFile(home + "/MORVEL.BAK").size(), 10455u);

  // Each row breaks one rule: a place already taken, a parameter of 41 characters where 30 fit, a
  // character outside the code page, a file that is no program, a path that does not exist, and v,
  // one letter past the 21 keys of a half.
  struct Refused {
    std::vector<std::string> args;
    const char* says;
  } refused[] = {
      {{"--menu", "two", "--letter", "C", hello}, "two lower c holds \"KEEN\"; give --replace"},
      {{hello, "a-parameter-longer-than-thirty-characters"}, "an entry holds 30"},
      {{hello, "\xE2\x82\xAC"}, "U+20AC"},  // the euro sign: not in code page 437
      {{tree.str() + "/bin/notes.txt"}, "is neither a program nor a DOS program"},
      {{tree.str() + "/no-such"}, "No such file"},
      {{"--letter", "v", hello}, "--letter takes a to u"},
  };
  for (const Refused& c : refused) {
    std::vector<std::string> args = {"entries", "add"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    r = morvel(args);
    EXPECT_EQ(r.status, 1) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(readFile(home + "/MORVEL.DAT"), before) << "a refusal wrote the data file";

  // The same request as the first refused one; --replace alone makes it pass.
  r = morvel({"entries", "add", "--replace", "--menu", "two", "--letter", "C", hello});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(exported().find("two lower c | Hello-World | " + dos.toDos(hello) + " |"),
            std::string::npos);
}

TEST_F(EntryCommands, ScanShowsAnImportableTextAndWriteKeepsIt) {
  // Six are four program folders under dos (KEEN, WORD, QUEST, SETUPONLY) and two desktop entries,
  // Editor and Percent.
  support::ProcessResult shown = morvel({"entries", "scan", "--desktop", tree.str() + "/dos"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("# morvel entries scan: 6 new entries, 0 already in the menus"),
            std::string::npos)
      << shown.out;
  EXPECT_NE(shown.out.find("CD image D: QUEST.ISO"), std::string::npos);
  const std::string before = readFile(home + "/MORVEL.DAT");
  EXPECT_EQ(exported().find("KEEN"), std::string::npos) << "a scan without --write wrote";

  support::ProcessResult written =
      morvel({"entries", "scan", "--write", "--desktop", tree.str() + "/dos"});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_NE(readFile(home + "/MORVEL.DAT"), before);
  // The backup equals the file before the command, so the six entries went in with one save. A
  // save for each would leave a backup that holds five of them.
  EXPECT_EQ(readFile(home + "/MORVEL.BAK"), before);
  // The text shown is the export of what --write made, after its comments.
  EXPECT_EQ(shown.out.substr(shown.out.find("# Morvel menu entries")), exported());
  // A second scan finds everything already there.
  support::ProcessResult again = morvel({"entries", "scan", "--desktop", tree.str() + "/dos"});
  EXPECT_NE(again.out.find("0 new entries, 6 already in the menus"), std::string::npos)
      << again.out;
}

TEST_F(EntryCommands, ScanSaysWhatFindsNoFreeEntry) {
  std::string full;
  // Two menus of two halves with the keys a to u make 2 x 2 x 21 = 84 entries, which leaves no
  // free place.
  for (const char* menu : {"one", "two"}) {
    for (const char* half : {"upper", "lower"}) {
      for (char key = 'a'; key <= 'u'; ++key) {
        full += std::string(menu) + " " + half + " " + key + " | Taken | C:\\BIN\\SH |\n";
      }
    }
  }
  writeFile(tree.str() + "/full.txt", full);
  ASSERT_EQ(morvel({"entries", "import", tree.str() + "/full.txt"}).status, 0);
  // Full menus are not an error: the status stays 0, and the four program folders are listed as
  // left out so that the user can place them by hand.
  support::ProcessResult r = morvel({"entries", "scan", "--write", tree.str() + "/dos"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("# 4 left out, all 84 entries being used:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"QUEST\" runs"), std::string::npos) << r.out;
}

}  // namespace
