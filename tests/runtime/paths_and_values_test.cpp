/*
 * Checks number parsing, DOS path handling, the heap, program arguments and the patching of an
 * executable. Parsing and path splitting work on text alone and need no machine, so they are plain
 * tests. The others use the fixture, because they depend on state set up at program start: current
 * drive and directories, heap memory and the D: folder. That state carries from one call to the
 * next within a test, so the order of the steps matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/dos/dos_fs.h"
#include "runtime/args.h"
#include "runtime/convert.h"
#include "runtime/exe_patch.h"
#include "runtime/heap.h"
#include "runtime/paths.h"
#include "runtime_fixture.h"

namespace runtimetest {
namespace {

using namespace runtime;
using machine::FarPtr;

// Position 0 means success. Otherwise it is the place, counted from 1, of the character that
// stopped the parse, or one past the end when the text ran out: "12a" gives 3, three blanks give
// 4. On overflow it is the digit that no longer fits, so "99999999999" stops at its tenth. Hex may
// fill all 32 bits, which makes $FFFFFFFF -1.
TEST(TextToInt, PositionsSignsHexAndOverflow) {
  struct Case {
    const char* text;
    uint16_t position;
    int32_t value;
  } cases[] = {
      {"32768", 0, 32768},
      {"  2", 0, 2},
      {"-12", 0, -12},
      {"+7", 0, 7},
      {"$8002", 0, 0x8002},
      {"$ff", 0, 255},
      {"-$10", 0, -16},
      {"$FFFFFFFF", 0, -1},
      {"2147483647", 0, INT32_MAX},
      {"-2147483648", 0, INT32_MIN},
      {"", 1, 0},
      {"12a", 3, 0},
      {"abc", 1, 0},
      {"   ", 4, 0},
      {"-", 2, 0},
      {"$", 2, 0},
      {"+-1", 2, 0},
      {"1 ", 2, 0},
      {"12G", 3, 0},
      {"$1G", 3, 0},
      {"2147483648", 10, 0},
      {"-2147483649", 11, 0},
      {"$100000000", 10, 0},
      {"99999999999", 10, 0},
  };
  for (const Case& c : cases) {
    // A value no case expects, so a failed parse is seen to store 0 and not just leave the
    // variable alone.
    int32_t v = 12345;
    EXPECT_EQ(textToInt(c.text, v), c.position) << '"' << c.text << '"';
    EXPECT_EQ(v, c.value) << '"' << c.text << '"';
  }
}

TEST_F(RuntimeTest, ExpandAgainstCurrentDrivesAndDirectories) {
  // The file matters only for the directories TOOLS and BIN made along with it.
  makeFile("TOOLS/BIN/x", "");
  // Drives count from 0 here, so 3 is D:. For getDir below, 0 is the current drive and 3 is C:.
  selectDisk(3);
  ASSERT_EQ(chDir("D:\\TOOLS"), 0);
  EXPECT_EQ(currentDisk(), 3);
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"prog", "D:\\TOOLS\\PROG"},
      {"bin\\x.exe", "D:\\TOOLS\\BIN\\X.EXE"},
      {".\\a\\..\\b.bat", "D:\\TOOLS\\B.BAT"},
      {"..\\..\\..\\up.com", "D:\\UP.COM"},
      {"\\root.exe", "D:\\ROOT.EXE"},
      {"c:\\x\\y", "C:\\X\\Y"},
      {"c:rel", "C:\\REL"},  // C:'s own current directory is its root
      {"D:BIN", "D:\\TOOLS\\BIN"},
      {"D:/a/b", "D:\\A\\B"},
      {"c:\\", "C:\\"},
      {"bin\\", "D:\\TOOLS\\BIN\\"},
      {"", "D:\\TOOLS"},
  };
  // Expansion works on the text and needs no existing file. From D:\TOOLS, ".\a\..\b.bat" drops
  // the dot, enters A, leaves it again and ends as D:\TOOLS\B.BAT. Going up more levels than there
  // are stops at the root.
  for (const Case& c : cases) EXPECT_EQ(fExpand(c.in).str(), c.out) << c.in;
  PathStr dir;
  EXPECT_EQ(getDir(0, dir), 0);
  EXPECT_EQ(dir.str(), "D:\\TOOLS");
  EXPECT_EQ(getDir(3, dir), 0);
  EXPECT_EQ(dir.str(), "C:\\");
  EXPECT_EQ(getDir(20, dir), 15);
  EXPECT_EQ(chDir("D:\\NONE"), 3);
  EXPECT_EQ(fExpand("x").str(), "D:\\TOOLS\\X") << "a failed chDir changes nothing";
}

// The directory keeps its last backslash or colon and the extension keeps its dot, so the three
// parts joined give the path again. Only the last dot of the final component starts the extension;
// a dot in a directory name does not count.
TEST(FSplit, DirectoryNameExtension) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  } cases[] = {
      {"C:\\TOOLS\\X.BAT", "C:\\TOOLS\\", "X", ".BAT"},
      {"C:\\X.EXE", "C:\\", "X", ".EXE"},
      {"C:\\DIR.D\\PROG", "C:\\DIR.D\\", "PROG", ""},
      {"C:\\A\\ARCHIVE.TAR.GZ", "C:\\A\\", "ARCHIVE.TAR", ".GZ"},
      {"C:PROG.COM", "C:", "PROG", ".COM"},
      {"PROG.", "", "PROG", "."},
      {"C:\\A\\", "C:\\A\\", "", ""},
  };
  for (const Case& c : cases) {
    PathStr dir, name, ext;
    fSplit(c.path, dir, name, ext);
    EXPECT_EQ(dir.str(), c.dir) << c.path;
    EXPECT_EQ(name.str(), c.name) << c.path;
    EXPECT_EQ(ext.str(), c.ext) << c.path;
  }
}

TEST_F(RuntimeTest, HeapInConventionalMemory) {
  // 4864 is 304 paragraphs of 16 bytes, so no gap is left before the next block.
  FarPtr a = heapAlloc(4864);
  FarPtr b = heapAlloc(1);
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  EXPECT_EQ(a.offset, 0);
  EXPECT_GE(a.linear(), 0x20000u);
  EXPECT_EQ(b.linear(), a.linear() + 4864) << "paragraph-sized blocks, one after another";
  // Dirties the block, so that the zero found after it is handed out again proves clearing.
  machine::farToHost(b)[0] = 0xAA;
  // The size given back is rounded like the size asked for: one byte took a whole paragraph, which
  // is why 16 bytes fit in its place.
  heapFree(b, 1);
  FarPtr c = heapAlloc(16);
  EXPECT_EQ(c, b) << "a freed block is taken again";
  EXPECT_EQ(machine::farToHost(c)[0], 0) << "handed out zeroed";
  // Freeing joins neighbours, so the whole heap can be had again.
  heapFree(a, 4864);
  heapFree(c, 16);
  heapFree(FarPtr{0, 0x1234}, 16);  // not a block: ignored
  EXPECT_EQ(heapMaxAvail(), kHeapEnd - kHeapStart);
  FarPtr all = heapAlloc(kHeapEnd - kHeapStart);
  ASSERT_FALSE(all.isNull());
  EXPECT_LE(all.linear() + (kHeapEnd - kHeapStart), 0xA0000u);
  // With the whole heap taken, a request gives a null pointer. So does a request for zero bytes,
  // whatever is free.
  EXPECT_TRUE(heapAlloc(16).isNull());
  EXPECT_TRUE(heapAlloc(0).isNull());
  // The big block was not freed; starting the runtime again discards it.
  initRuntime();
  EXPECT_EQ(heapAlloc(16).linear(), kHeapStart) << "a fresh heap after init";
}

TEST_F(RuntimeTest, ArgumentsAndEnvironment) {
  char arg0[] = "ignored", arg1[] = "32768";
  char* argv[] = {arg0, arg1, nullptr};
  // The count leaves out the program's own name, so argc 2 means one parameter. Asking beyond the
  // last one gives an empty string.
  initArgs(2, argv);
  EXPECT_EQ(paramCount(), 1);
  EXPECT_EQ(paramStr(1).str(), "32768");
  EXPECT_EQ(paramStr(2).str(), "");
  char exe[4096];
  // The program's name comes from the running executable, not from argv[0]. The link text has no
  // terminating zero, so the loop below goes by the returned length.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  std::string expected = "C:";
  for (ssize_t i = 0; i < n; ++i) {
    expected += exe[i] == '/' ? '\\' : char(std::toupper(static_cast<unsigned char>(exe[i])));
  }
  EXPECT_EQ(paramStr(0).str(), expected);
  setenv("COMSPEC", "C:\\MORVEL\\COMMAND.COM", 1);
  EXPECT_EQ(getEnv("COMSPEC").str(), "C:\\MORVEL\\COMMAND.COM");
  unsetenv("COMSPEC");
  EXPECT_TRUE(getEnv("COMSPEC").empty());
}

TEST_F(RuntimeTest, PatchingAnExecutableReplacesItWhole) {
  makeFile("MV0192.EXE", std::string(100, 'e'));
  std::string host = root + "/MV0192.EXE";
  // An unusual mode, so that a replacement made with default permissions would be noticed.
  chmod(host.c_str(), 0751);
  struct stat before {};
  stat(host.c_str(), &before);
  const uint8_t bytes[4] = {1, 0, 0, 1};
  EXPECT_EQ(patchExecutable("D:\\MV0192.EXE", 40, bytes, 4), 0);
  std::string content = readHost("MV0192.EXE");
  ASSERT_EQ(content.size(), 100u);
  // Offsets 38 to 45: two old bytes, the four patched ones from 40, two old bytes. The length 8 is
  // needed because the text contains zeros.
  EXPECT_EQ(content.substr(38, 8), std::string("ee\1\0\0\1ee", 8));
  struct stat after {};
  stat(host.c_str(), &after);
  EXPECT_EQ(after.st_mode & 07777, 0751u);
  EXPECT_NE(after.st_ino, before.st_ino) << "a new file renamed over the old one";
  // Past the end, or no such file: the executable stays as it was.
  EXPECT_EQ(patchExecutable("D:\\MV0192.EXE", 98, bytes, 4), 25);
  EXPECT_EQ(patchExecutable("D:\\NONE.EXE", 0, bytes, 4), 2);
  EXPECT_EQ(readHost("MV0192.EXE"), content);
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(root)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u) << "no copy left behind";
}

}  // namespace
}  // namespace runtimetest
