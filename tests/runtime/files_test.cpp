/*
 * Checks record files, text files and directory search against real files on the host, with the
 * result codes written out as numbers. The code under test names its files on D:, which the
 * fixture maps to a temporary folder, while makeFile and readHost reach the same files from the
 * host side. A file is given its name by assign and must then be opened by reset or rewrite;
 * reading or writing before that gives 103. Two tests mount a file system of their own to bring
 * about disk errors, and skip where mounting is not permitted.
 */
#include "runtime/files.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstring>
#include <vector>

#include "runtime/find.h"
#include "runtime/text_file.h"
#include "runtime_fixture.h"

namespace runtimetest {
namespace {

using namespace runtime;

// Record length in bytes; positions, sizes and counts in these tests are in records of this
// length.
constexpr uint16_t kRecord = 123;

TEST_F(RuntimeTest, RecordsWrittenAndReadInWholeRecords) {
  std::vector<uint8_t> table(85 * kRecord);
  // Byte values repeat every 256 bytes, which is no multiple of 123, so neighbouring records
  // differ: record 0 starts with 0, record 1 with 861 mod 256 = 93. A read from the wrong record
  // shows up.
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i * 7);
  File f;
  assign(f, "D:\\MORVEL.DAT");
  ASSERT_EQ(rewrite(f, kRecord), 0);
  ASSERT_EQ(blockWrite(f, table.data(), 85), 0);
  uint32_t records = 0;
  EXPECT_EQ(fileSize(f, records), 0);
  EXPECT_EQ(records, 85u);
  ASSERT_EQ(close(f), 0);
  // 85 records of 123 bytes, with nothing added before or after them.
  EXPECT_EQ(readHost("MORVEL.DAT").size(), 10455u);

  ASSERT_EQ(reset(f, kRecord, OpenMode::Read), 0);
  // Seek counts records, so this is byte 9840. The five records read next, 80 to 84, bring the
  // position to the end at 85.
  ASSERT_EQ(seek(f, 80), 0);
  std::vector<uint8_t> back(5 * kRecord);
  EXPECT_EQ(blockRead(f, back.data(), 5), 0);
  EXPECT_EQ(std::memcmp(back.data(), table.data() + 80 * kRecord, back.size()), 0);
  uint32_t pos = 0;
  EXPECT_EQ(filePos(f, pos), 0);
  EXPECT_EQ(pos, 85u);
  // Past the end: short without a counter is a read error; with one, the count.
  EXPECT_EQ(blockRead(f, back.data(), 1), 100);
  ASSERT_EQ(seek(f, 84), 0);
  // Starts at a value that can't be a right answer, so the test sees that the counter is written.
  // One record is left at 84, so asking for three yields 1.
  uint16_t got = 99;
  EXPECT_EQ(blockRead(f, back.data(), 3, &got), 0);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(close(f), 0);
}

// A partial record at the end does not count: 10577 bytes are 85 records and 122 bytes over, and
// one byte more makes 86.
TEST_F(RuntimeTest, LengthsJudgedInWholeRecords) {
  struct Case {
    size_t bytes;
    uint32_t records;
  } cases[] = {{10454, 84}, {10455, 85}, {10577, 85}, {10578, 86}, {0, 0}};
  for (const Case& c : cases) {
    makeFile("LEN.DAT", std::string(c.bytes, 'x'));
    File f;
    assign(f, "D:\\LEN.DAT");
    ASSERT_EQ(reset(f, kRecord, OpenMode::Read), 0);
    uint32_t records = 0;
    EXPECT_EQ(fileSize(f, records), 0);
    EXPECT_EQ(records, c.records) << c.bytes << " bytes";
    close(f);
  }
}

TEST_F(RuntimeTest, FileErrors) {
  File f;
  uint8_t buffer[kRecord];
  uint32_t n = 0;
  assign(f, "D:\\NONE.DAT");
  // Named but not opened: each of these calls gives 103, close included.
  EXPECT_EQ(blockRead(f, buffer, 1), 103);
  EXPECT_EQ(blockWrite(f, buffer, 1), 103);
  EXPECT_EQ(seek(f, 0), 103);
  EXPECT_EQ(fileSize(f, n), 103);
  EXPECT_EQ(close(f), 103);
  // A missing file gives 2, a missing directory 3, as the D:\NODIR cases show.
  EXPECT_EQ(reset(f, kRecord), 2);
  EXPECT_EQ(erase(f), 2);
  EXPECT_EQ(rename(f, "D:\\OTHER.DAT"), 2);
  assign(f, "D:\\NODIR\\NONE.DAT");
  EXPECT_EQ(reset(f, kRecord), 3);
  EXPECT_EQ(rewrite(f, kRecord), 3);
  // A name too long for a path opens nothing rather than a cut name.
  assign(f, "D:\\" + std::string(300, 'A'));
  EXPECT_EQ(rewrite(f, kRecord), 3);
  makeFile("IN.DAT", "abc");
  assign(f, "D:\\IN.DAT");
  ASSERT_EQ(reset(f, 1, OpenMode::Read), 0);
  // The file is open for reading only, so the write is refused with 5.
  EXPECT_EQ(blockWrite(f, buffer, 1), 5);
  close(f);
}

TEST_F(RuntimeTest, BackupByEraseAndRename) {
  makeFile("MORVEL.DAT", "new");
  makeFile("MORVEL.BAK", "old");
  File bak, dat;
  assign(bak, "D:\\MORVEL.BAK");
  assign(dat, "D:\\MORVEL.DAT");
  EXPECT_EQ(erase(bak), 0);
  // The second erase finds nothing, which proves the first one worked and clears the name for the
  // rename.
  EXPECT_EQ(erase(bak), 2);
  EXPECT_EQ(rename(dat, "D:\\MORVEL.BAK"), 0);
  EXPECT_EQ(readHost("MORVEL.BAK"), "new");
  // Rename also updates the name held in the File, so later calls on it reach the renamed file.
  EXPECT_EQ(std::string(dat.name.view()), "D:\\MORVEL.BAK");
}

TEST_F(RuntimeTest, WriteProtectedDiskIs150) {
  // Has to be made before the mount turns read-only.
  makeFile("ro/MORVEL.BAK", "b");
  std::string dir = root + "/ro";
  // The folder is first bound onto itself to become a mount point; only then can the remount make
  // that one folder read-only without touching the rest of the disk.
  if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    // Undoes the first mount when only the second failed; if nothing was mounted this fails
    // without effect.
    umount(dir.c_str());
    GTEST_SKIP() << "mounting is not allowed here";
  }
  File f;
  assign(f, "D:\\RO\\MORVEL.BAK");
  EXPECT_EQ(erase(f), 150);
  EXPECT_EQ(rename(f, "D:\\RO\\MORVEL.DAT"), 150);
  assign(f, "D:\\RO\\MORVEL.DAT");
  EXPECT_EQ(rewrite(f, kRecord), 150);
  // A folder that is still a mount point can't be removed with the rest of the scratch folder.
  umount(dir.c_str());
}

TEST_F(RuntimeTest, FullDiskIsAWriteError) {
  std::string dir = root + "/full";
  std::filesystem::create_directories(dir);
  // 8k is 8192 bytes, less than the 10455 that the 85 records need.
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=8k") != 0) {
    GTEST_SKIP() << "mounting is not allowed here";
  }
  std::vector<uint8_t> table(85 * kRecord, 'r');
  File f;
  assign(f, "D:\\FULL\\MORVEL.DAT");
  ASSERT_EQ(rewrite(f, kRecord), 0);
  // Without a counter a short write is the error 101. With one, the call succeeds and the caller
  // must compare the count.
  EXPECT_EQ(blockWrite(f, table.data(), 85), 101);
  uint16_t written = 0;
  EXPECT_EQ(blockWrite(f, table.data(), 85, &written), 0);
  EXPECT_LT(written, 85);
  close(f);
  umount(dir.c_str());
}

TEST_F(RuntimeTest, TextLines) {
  std::string longLine(300, 'L');
  // Lines end in CR LF or in LF alone, and the last one needs no ending. The line of 300
  // characters is cut to 255 and its remaining 45 are dropped, so the next read gives "last". In
  // the second file the byte 0x1A ends the text, even in the middle of a line.
  makeFile("MORVEL.DOC", "one\r\ntwo\nthree\r\n\r\n" + longLine + "\nlast");
  makeFile("CTRLZ.DOC",
           "a\r\nb\x1A"
           "hidden\r\n");
  struct Case {
    const char* file;
    std::vector<std::string> lines;
  } cases[] = {
      {"D:\\MORVEL.DOC", {"one", "two", "three", "", std::string(255, 'L'), "last"}},
      {"D:\\CTRLZ.DOC", {"a", "b"}},
  };
  for (const Case& c : cases) {
    TextFile t;
    assign(t, c.file);
    ASSERT_EQ(reset(t), 0) << c.file;
    std::vector<std::string> got;
    CountedString<255> line;
    while (!eof(t)) {
      ASSERT_EQ(readLn(t, line), 0);
      got.push_back(line.str());
    }
    EXPECT_EQ(got, c.lines) << c.file;
    EXPECT_EQ(close(t), 0);
  }
  TextFile missing;
  assign(missing, "D:\\NONE.DOC");
  EXPECT_EQ(reset(missing), 2);
  CountedString<255> line;
  EXPECT_EQ(readLn(missing, line), 103);
}

TEST_F(RuntimeTest, FindFirstAndNext) {
  makeFile("MV0192.OVL", std::string(120096, 0));
  makeFile("A.BAT", "");
  SearchRec s;
  ASSERT_EQ(findFirst("D:\\MV0192.OVL", faAttr::kAnyFile, s), 0);
  EXPECT_EQ(s.size, 120096u);
  EXPECT_EQ(s.name.str(), "MV0192.OVL");
  EXPECT_EQ(findNext(s), 18);
  // A plain name that is missing gives 2, a pattern without a match 18, the same code that ends a
  // search.
  EXPECT_EQ(findFirst("D:\\NONE.EXE", faAttr::kAnyFile, s), 2);
  EXPECT_EQ(findFirst("D:\\*.EXE", faAttr::kAnyFile, s), 18);
  EXPECT_EQ(findFirst("D:\\NODIR\\X.EXE", faAttr::kAnyFile, s), 3);
  // The order of the two files is left open; the test asks only for two different names and then
  // the end.
  ASSERT_EQ(findFirst("D:\\*.*", 0, s), 0);
  std::string first = s.name.str();
  ASSERT_EQ(findNext(s), 0);
  EXPECT_NE(s.name.str(), first);
  EXPECT_EQ(findNext(s), 18);
}

}  // namespace
}  // namespace runtimetest
