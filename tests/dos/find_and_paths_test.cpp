/*
 * Checks how DOS names are found in host folders: searches by pattern and attribute mask, look-ups
 * that ignore case, current directories, and the way back from host paths to DOS paths. In the int
 * 21h searches, 4Eh fills the disk transfer area at kDta and 4Fh goes on from what it finds there,
 * so the area must be set first and left alone in between. Other tests call DosFileSystem
 * directly. Some need more of the host: a read-only mount, a second user, or a child process that
 * leaves its state in an image file.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include "dos/dos_fixture.h"
#include "support/as_nobody.h"
#include "support/temp_dir.h"

namespace dostest {

namespace {

class FindTest : public DosTest {
 protected:
  // The base SetUp comes first, as it makes the PC that receives 1Ah, the call that points the
  // transfer area at kDta.
  void SetUp() override {
    DosTest::SetUp();
    makeFile("MV0192.OVL", "0123456789");
    makeFile("readme", "r");
    makeFile("Notes.txt", "n");
    makeFile("NOTES.TXT", "N");  // the exact-case spelling wins
    makeFile(".hidden", "h");
    makeFile("tool", "#!/bin/sh\n", 0755);
    makeFile("plain", "not executable", 0644);
    makeFile("sub/inner.com", "c");
    Regs r;
    r.ax = 0x1A00, r.ds = kSeg, r.dx = kDta;
    callRegs(r);
  }
  // Every name find-first/next reports for the pattern and mask.
  std::set<std::string> names(const std::string& pattern, uint16_t mask, uint16_t* err = nullptr) {
    std::set<std::string> out;
    // err gets the error of this first call, not the one that ends the loop, so it is 0 whenever
    // something was found.
    Regs r = call(0x4E00, pattern, mask);
    if (err) *err = error(r);
    while (!r.carry) {
      // 13 bytes hold the longest 8.3 name and its zero, 8+1+3+1; c_str() drops what follows an
      // earlier zero.
      out.insert(get(kDta + 0x1E, 13).c_str());
      r = callRegs(Regs{.ax = 0x4F00});
    }
    return out;
  }
};

TEST_F(FindTest, PatternsAndAttributeMasks) {
  using S = std::set<std::string>;
  // The mask adds to the plain files: 10h lets folders in, and 3Fh hidden files too, here the name
  // with a leading dot. The executable tool answers to both TOOL and TOOL.EXE, while Notes.txt and
  // NOTES.TXT are reported as one.
  struct Case {
    const char* pattern;
    uint16_t mask;
    S expected;
  } cases[] = {
      {"D:\\*.*", 0, S{"MV0192.OVL", "README", "NOTES.TXT", "TOOL", "TOOL.EXE", "PLAIN"}},
      {"D:\\*.*", 0x10, S{"MV0192.OVL", "README", "NOTES.TXT", "TOOL", "TOOL.EXE", "PLAIN", "SUB"}},
      {"D:\\*.*", 0x3F,
       S{"MV0192.OVL", "README", "NOTES.TXT", "TOOL", "TOOL.EXE", "PLAIN", "SUB", ".HIDDEN"}},
      {"D:\\*", 0, S{"README", "TOOL", "PLAIN"}},  // 8.3: "*" has a blank extension
      {"d:\\mv????.ovl", 0, S{"MV0192.OVL"}},
      {"D:\\M*.O?L", 0, S{"MV0192.OVL"}},
      {"D:\\*.EXE", 0, S{"TOOL.EXE"}},
      {"D:\\SUB\\*.COM", 0, S{"INNER.COM"}},
      {"D:\\NOTES.TXT", 0x3F, S{"NOTES.TXT"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names(c.pattern, c.mask), c.expected) << c.pattern << " mask " << c.mask;
  }
}

// A search looks only at the names its pattern matches; what it finds is the
// whole folder's listing filtered, field for field.
TEST_F(FindTest, ListingForAPatternIsTheWholeListingFiltered) {
  makeFile("Tool.EXE", "a real file beside the alias", 0644);
  makeFile("TOOL", "#!/bin/sh\n", 0755);  // an upper-case spelling of the executable
  makeFile("longer-than-eight.name", "l");
  makeFile("dot.", "d");
  std::filesystem::create_symlink("nowhere", std::filesystem::path(root) / "broken");
  std::vector<DosDirEntry> all = DosFileSystem::list(root);
  for (const char* pattern : {"*.*", "*", "TOOL", "TOOL.EXE", "T*.EXE", "?OOL*", "NOTES.TXT",
                              "NOTES.*", "*.TXT", "DOT", "DOT.", "BROKEN", "LONGER-THAN-EIGHT.NAME",
                              "LONGER*", "SUB", ".HIDDEN", "MISSING", "*.BAT"}) {
    std::vector<DosDirEntry> expected;
    for (const DosDirEntry& e : all) {
      if (DosFileSystem::matchPattern(pattern, e.name)) expected.push_back(e);
    }
    std::vector<DosDirEntry> got = DosFileSystem::list(root, pattern);
    ASSERT_EQ(got.size(), expected.size()) << pattern;
    for (size_t i = 0; i < got.size(); ++i) {
      // Entries are compared by position, so a pattern must not alter the order, and hostName
      // shows that the same host file was picked among clashing spellings.
      const DosDirEntry &a = got[i], &b = expected[i];
      EXPECT_EQ(std::tie(a.name, a.hostName, a.attr, a.size, a.time, a.date),
                std::tie(b.name, b.hostName, b.attr, b.size, b.time, b.date))
          << pattern << " entry " << i;
    }
  }
}

TEST_F(FindTest, DtaFieldsOfAMatch) {
  Regs r = call(0x4E00, "D:\\MV0192.OVL", 0x3F);
  ASSERT_FALSE(r.carry);
  // Offsets in the transfer area: 15h attribute (20h is archive), 18h date, 1Ah and 1Ch the low
  // and high words of the size, 1Eh the name. The ten digits in the file give 10 and 0.
  EXPECT_EQ(pc->peek8(kSeg, kDta + 0x15), 0x20);
  EXPECT_EQ(pc->peek16(kSeg, kDta + 0x1A), 10);
  EXPECT_EQ(pc->peek16(kSeg, kDta + 0x1C), 0);
  EXPECT_NE(pc->peek16(kSeg, kDta + 0x18), 0) << "a date";
  EXPECT_EQ(get(kDta + 0x1E, 11), std::string("MV0192.OVL\0", 11));
}

TEST_F(FindTest, NothingFound) {
  // A single missing name gives 2, a wildcard without a match gives 18, and a missing folder or
  // drive gives 3 in either form.
  struct Case {
    const char* pattern;
    uint16_t error;
  } cases[] = {
      {"D:\\MISSING.EXE", 2}, {"D:\\*.BAT", 18},    {"D:\\NODIR\\X.EXE", 3},
      {"D:\\NODIR\\*.*", 3},  {"D:\\PLAIN.EXE", 2},  // not executable: no alias
      {"Q:\\*.*", 3},         {"D:\\SUB", 2},        // a directory without the mask
  };
  for (const Case& c : cases) {
    uint16_t err = 0;
    // 27h admits read-only, hidden, system and archive files but lacks the folder bit 10h, which
    // is why D:\SUB is not found.
    EXPECT_TRUE(names(c.pattern, 0x27, &err).empty()) << c.pattern;
    EXPECT_EQ(err, c.error) << c.pattern;
  }
  // A DTA that no search wrote.
  for (int i = 0; i < 21; ++i) pc->poke8(kSeg, uint16_t(kDta + i), 0);
  // The 21 bytes zeroed above are where DOS keeps its search state, so 4Fh has nothing to go on
  // from.
  EXPECT_EQ(error(callRegs(Regs{.ax = 0x4F00})), 18);
}

// What the user may not read is access denied, not missing: the DOS error
// of each call, made by a process of a user without the permissions (root
// becomes nobody for it, as root reads every folder).
TEST_F(FindTest, AFolderTheUserMayNotReadDeniesAccess) {
  makeFile("locked/prog.com", "c");
  makeFile("locked/sub/inner.com", "c");
  makeFile("unlisted/prog.com", "c");
  // The other user must get through root and sub, so that a refusal can come from locked or
  // unlisted alone.
  chmod(root.c_str(), 0755);
  chmod((root + "/sub").c_str(), 0755);
  chmod((root + "/locked").c_str(), 0);
  chmod((root + "/unlisted").c_str(), 0111);  // entered, not listed
  // In UNLISTED the file is there as prog.com, but finding that spelling for PROG.COM takes a
  // listing, so the answer is 5 and not 2.
  const struct {
    uint16_t ax;
    const char* path;
    uint16_t error;
  } cases[] = {
      {0x4E00, "D:\\LOCKED\\PROG.COM", 5},
      {0x4E00, "D:\\LOCKED\\*.*", 5},
      {0x4E00, "D:\\LOCKED\\SUB\\*.COM", 5},
      {0x3D00, "D:\\LOCKED\\PROG.COM", 5},
      {0x3D00, "D:\\LOCKED\\SUB\\INNER.COM", 5},
      {0x3B00, "D:\\LOCKED\\SUB", 5},
      {0x4E00, "D:\\UNLISTED\\*.COM", 5},
      {0x4E00, "D:\\UNLISTED\\PROG.COM", 5},
      {0x3D00, "D:\\UNLISTED\\PROG.COM", 5},
      // Readable folders answer as before.
      {0x4E00, "D:\\MISSING.EXE", 2},
      {0x4E00, "D:\\NODIR\\X.EXE", 3},
      {0x4E00, "D:\\SUB\\*.BAT", 18},
      {0x3D00, "D:\\SUB\\NONE.COM", 2},
      {0x4E00, "D:\\SUB\\INNER.COM", 0},
  };
  // Variables changed in the other process do not come back, so the errors travel as text, such as
  // "5 5 5 ", in the order of the table.
  const support::AsNobodyResult r = support::asNobody([&] {
    std::string said;
    for (const auto& c : cases) said += std::to_string(error(call(c.ax, c.path, 0x27))) + " ";
    return said;
  });
  ASSERT_TRUE(r.ran) << r.error;
  std::istringstream numbers(r.said);
  std::vector<uint16_t> got;
  for (unsigned e; numbers >> e;) got.push_back(uint16_t(e));
  ASSERT_EQ(got.size(), std::size(cases));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i], cases[i].error)
        << std::hex << cases[i].ax << std::dec << " " << cases[i].path;
  }
  chmod((root + "/locked").c_str(), 0755);
  chmod((root + "/unlisted").c_str(), 0755);
}

TEST_F(FindTest, LookUpIgnoresCaseAndSeesExecutablesAsExe) {
  // Opening by DOS name finds the host's spelling; the exact case wins.
  Regs r = call(0x3D00, "D:\\NOTES.TXT");
  ASSERT_FALSE(r.carry);
  Regs rd{.ax = 0x3F00, .bx = r.ax, .cx = 1, .dx = kData, .ds = kSeg};
  callRegs(rd);
  // Notes.txt holds n and NOTES.TXT holds N, so the byte read tells which of the two was opened.
  EXPECT_EQ(pc->peek8(kSeg, kData), 'N');
  EXPECT_FALSE(call(0x3D00, "D:\\README").carry);
  EXPECT_FALSE(call(0x3D00, "D:\\Sub\\Inner.Com").carry);
  EXPECT_FALSE(call(0x3D00, "D:\\TOOL.EXE").carry);
  EXPECT_EQ(error(call(0x3D00, "D:\\PLAIN.EXE")), 2);

  DosFileSystem fs(pc->config());
  DosPath p;
  ASSERT_EQ(fs.expand("D:\\TOOL.EXE", {}, p), 0);
  EXPECT_EQ(fs.lookup(p).host, root + "/tool");
}

TEST_F(DosTest, CurrentDirectoriesAndDrives) {
  makeFile("one/two/f.txt", "f");
  EXPECT_EQ(callRegs(Regs{.ax = 0x0E03, .dx = 3}).al(), 26);
  EXPECT_EQ(callRegs(Regs{.ax = 0x1900}).al(), 3);
  // A drive that is not mapped is not selected.
  callRegs(Regs{.ax = 0x0E00, .dx = 17});
  EXPECT_EQ(callRegs(Regs{.ax = 0x1900}).al(), 3);

  EXPECT_FALSE(call(0x3B00, "one\\two").carry);
  EXPECT_FALSE(call(0x3D00, "F.TXT").carry) << "relative to the current directory";
  // The image keeps the directory in upper case, without drive or leading backslash, so the root
  // is an empty string.
  EXPECT_STREQ(image->header().currentDir[3], "ONE\\TWO");
  EXPECT_FALSE(call(0x3B00, "..").carry);
  EXPECT_STREQ(image->header().currentDir[3], "ONE");
  // ".." never leaves the drive's root.
  EXPECT_FALSE(call(0x3B00, "D:\\..\\..\\..").carry);
  EXPECT_STREQ(image->header().currentDir[3], "");
  EXPECT_FALSE(call(0x3B00, "D:ONE").carry);

  // 47h counts drives differently from 0Eh: 0 is the current drive and 1 is A:, so D: is 4 here
  // and 3 there. The answer goes to DS:SI.
  Regs g{.ax = 0x4700, .dx = 0, .si = kData, .ds = kSeg};
  EXPECT_FALSE(callRegs(g).carry);
  EXPECT_EQ(get(kData, 4), std::string("ONE\0", 4));
  g.dx = 4;  // D:
  callRegs(g);
  EXPECT_EQ(get(kData, 4), std::string("ONE\0", 4));
  g.dx = 3;  // C:, still at its root
  callRegs(g);
  EXPECT_EQ(pc->peek8(kSeg, kData), 0);
  g.dx = 18;  // R:, not mapped
  EXPECT_EQ(error(callRegs(g)), 15);
  // ONE still holds TWO as well, so being the current directory is reported ahead of the 5 for a
  // folder that is not empty.
  EXPECT_EQ(error(call(0x3A00, "D:\\ONE")), 16) << "the current directory";

  // The image keeps 63 characters of a current directory.
  std::string deep = "D:\\" + std::string(30, 'A') + "\\" + std::string(35, 'B');
  std::filesystem::create_directories(root + "/" + deep.substr(3, 30) + "/" + deep.substr(34));
  EXPECT_EQ(error(call(0x3B00, deep)), 3);
}

TEST(DosFileSystem, HostPathsToDos) {
  PcConfig config;
  config.driveRoot[3] = "/srv/data";
  config.driveRoot[4] = "/srv/data/deep";
  DosFileSystem fs(config);
  // The deepest drive root wins: /srv/data/deep/z lies under both D: and E: and becomes E:\Z. A
  // root matches whole path components, so /srv/database is not under /srv/data and falls to C:.
  struct Case {
    const char* host;
    const char* dos;
  } cases[] = {
      {"/work/main/build/dist/MV0192.EXE", "C:\\WORK\\MAIN\\BUILD\\DIST\\MV0192.EXE"},
      {"/srv/data/x/y.txt", "D:\\X\\Y.TXT"},
      {"/srv/data/deep/z", "E:\\Z"},
      {"/srv/database/z", "C:\\SRV\\DATABASE\\Z"},
      {"/srv/data", "D:\\"},
      {"/", "C:\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(fs.toDos(c.host), c.dos) << c.host;
  // Index 2 is C:. Without it no root covers /usr/bin, and the answer is an empty string.
  config.driveRoot[2].clear();
  EXPECT_EQ(DosFileSystem(config).toDos("/usr/bin"), "");
}

TEST(DosFileSystem, PatternMatching) {
  // Name and extension are matched apart, split at the last dot: ARCHIVE.TAR.GZ has the extension
  // GZ. In N*X.EXE the X after the star is not looked at, so NANO.EXE matches.
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README", true},
      {"*.*", "A.B", true},
      {"*", "A.B", false},
      {"*.EXE", "NANO.EXE", true},
      {"?AN?.EXE", "NANO.EXE", true},
      {"NAN?.EXE", "NAN.EXE", true},  // ? takes a blank
      {"N*X.EXE", "NANO.EXE", true},  // * ends the field
      {"*.E", "NANO.EXE", false},
      {"*.*", "ARCHIVE.TAR.GZ", true},
      {"*.*", "GNOME-TERMINAL", true},
      {"GNOME-TERMINAL.EXE", "GNOME-TERMINAL.EXE", true},
      {"*.GZ", "ARCHIVE.TAR.GZ", true},
      {"*.TXT", "ARCHIVE.TAR.GZ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosFileSystem::matchPattern(c.pattern, c.name), c.match)
        << c.pattern << " " << c.name;
  }
}

TEST_F(DosTest, ReadOnlyFileSystemIsWriteProtected) {
  // Made before the mount, which hides it; it shows again after umount and serves the bind mount
  // below.
  makeFile("ro/KEEP.DAT", "keep");
  std::string dir = root + "/ro";
  if (mount("tmpfs", dir.c_str(), "tmpfs", MS_RDONLY, nullptr) != 0) {
    GTEST_SKIP() << "mounting is not allowed here: " << std::strerror(errno);
  }
  EXPECT_EQ(error(call(0x3C00, "D:\\RO\\NEW.DAT")), 150);
  EXPECT_EQ(error(call(0x3900, "D:\\RO\\SUB")), 150);
  EXPECT_EQ(error(call(0x3D01, "D:\\RO\\NONE")), 2);
  umount(dir.c_str());
  // The same through a read-only bind of a folder with a file in it.
  if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0) {
    // Linux ignores the read-only flag on the call that makes a bind mount, so a second,
    // remounting call has to set it.
    mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr);
    EXPECT_EQ(error(call(0x4100, "D:\\RO\\KEEP.DAT")), 150);
    EXPECT_EQ(error(call(0x3D02, "D:\\RO\\KEEP.DAT")), 150);
    umount(dir.c_str());
  }
}

TEST(SharedImage, CurrentDirectoryOutlivesTheProcess) {
  support::TempDir temp("morvel-img");
  std::string dir = temp.str(), path = dir + "/pc.img";
  std::filesystem::create_directories(dir + "/data/work");
  PcConfig config;
  config.driveRoot[3] = dir + "/data";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto image = PcImage::openOrCreate(path, config, error);
    if (!image) _exit(10);
    Pc pc(*image);
    Regs r{.ax = 0x0E03, .dx = 3};
    pc.interrupt(0x21, r);
    const char* d = "D:\\WORK";
    for (int i = 0; i < 8; ++i) pc.poke8(0x3000, uint16_t(i), uint8_t(d[i]));
    r = Regs{.ax = 0x3B00, .dx = 0, .ds = 0x3000};
    pc.interrupt(0x21, r);
    // _exit runs no destructors, so the image is flushed by hand, and the child's copy of temp
    // does not remove the folder the parent still needs. Status 10 stands for an image that did
    // not open, 11 for a refused directory change.
    image->flush();
    _exit(r.carry ? 11 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::string error;
  auto image = PcImage::open(path, error);
  ASSERT_TRUE(image) << error;
  Pc pc(*image);  // powered on already: the state is kept
  Regs r{.ax = 0x1900};
  pc.interrupt(0x21, r);
  EXPECT_EQ(r.al(), 3);
  EXPECT_STREQ(image->header().currentDir[3], "WORK");
}

}  // namespace
}  // namespace dostest
