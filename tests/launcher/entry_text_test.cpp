/*
 * Checks the text form of the menu entries against the table it stands for. exportEntries writes a
 * line for each menu place, with name, file and parameter between bars, and importEntries reads
 * such lines into a table or refuses the text as a whole. saveEntryFile and readEntryFile then
 * carry the same table through the data file, so that a full round trip can be compared byte for
 * byte. The tests share one table filled with fields that are hard to write as text.
 */
#include "launcher/entry_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "launcher/entry_store.h"
#include "launcher/test_files.h"
#include "support/temp_dir.h"

namespace {

using launcher_test::readFile;
using launcher_test::writeFile;

namespace fs = std::filesystem;

// Significant bytes: each field's length byte and the characters it counts.
void expectSameSignificantBytes(const data::EntryTable& a, const data::EntryTable& b) {
  // Records 1 to 84 are the menu places. Record 85 has no line in the text and is not compared.
  for (uint8_t r = 1; r <= 84; ++r) {
    EXPECT_EQ(a[r].menuName.length, b[r].menuName.length) << launcher::slotName(r);
    EXPECT_EQ(a[r].menuName.view(), b[r].menuName.view()) << launcher::slotName(r);
    EXPECT_EQ(a[r].fileName.length, b[r].fileName.length) << launcher::slotName(r);
    EXPECT_EQ(a[r].fileName.view(), b[r].fileName.view()) << launcher::slotName(r);
    EXPECT_EQ(a[r].parameter.length, b[r].parameter.length) << launcher::slotName(r);
    EXPECT_EQ(a[r].parameter.view(), b[r].parameter.view()) << launcher::slotName(r);
  }
}

// Every field here would come back changed if it were written as it stands or trimmed on reading:
// bars, quotes, outer blanks, control codes, carets and bytes above 7Fh. Fields filled to their
// limit and empty ones are there as well.
data::EntryTable trickyTable() {
  data::EntryTable t{};
  t[1] = {CountedString<20>("Word Processor"), CountedString<70>("C:\\USR\\BIN\\NANO"),
          CountedString<30>("letter.txt")};
  t[21] = {CountedString<20>(" a|b \"q\" "), CountedString<70>("C:\\X.BAT"),
           CountedString<30>("a | b ; rm -rf ~")};
  // The text has 14 characters, so a count of 15 takes in the literal's closing zero: the
  // parameter ends in the bytes 01h and 00h, and both must survive.
  t[22] = {CountedString<20>("\"quoted"), CountedString<70>(""),
           CountedString<30>(std::string("tab\there^ ctl\x01", 15))};
  t[84] = {CountedString<20>(std::string(20, 'N')), CountedString<70>(std::string(70, 'F')),
           CountedString<30>(std::string(30, 'P'))};
  // An emptied entry keeps its file and parameter behind a zero name length.
  t[43] = {CountedString<20>(""), CountedString<70>("C:\\OLD"), CountedString<30>(" x")};
  t[50].menuName.assign("\x80\xB0\xDB box");
  // 1Eh, whose ^X form would be the ^^ of a caret.
  t[60].parameter.assign("\x1E^\x1E^^");
  return t;
}

TEST(EntryText, ExportNamesEverySlotAndReadsBackTheSame) {
  data::EntryTable t = trickyTable();
  std::string text = launcher::exportEntries(t);
  EXPECT_NE(text.find("one upper a | Word Processor | C:\\USR\\BIN\\NANO | letter.txt\n"),
            std::string::npos);
  EXPECT_NE(text.find("two lower u | "), std::string::npos);
  // Each half has 21 records: 1 to 21 are one upper, 22 to 42 one lower, 43 to 63 two upper and 64
  // to 84 two lower.
  EXPECT_EQ(launcher::slotName(22), "one lower a");
  EXPECT_EQ(launcher::slotName(64), "two lower a");

  // Starts empty, so whatever matches afterwards came out of the text.
  data::EntryTable back{};
  std::string error;
  ASSERT_TRUE(launcher::importEntries(text, back, error)) << error;
  expectSameSignificantBytes(t, back);
}

TEST(EntryText, LinesThatDoNotFitAreRefusedWithTheirLineNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"# c\n\none upper a | 123456789012345678901 | F | P\n", "line 3: the name has 21"},
      {"one upper a | N | F | 1234567890123456789012345678901\n", "line 1: the parameter has 31"},
      {"three upper a | N | F | P\n", "line 1: unknown menu \"three\""},
      {"one middle a | N | F | P\n", "line 1: unknown half"},
      {"one upper v | N | F | P\n", "line 1: unknown key \"v\""},
      {"one upper | N | F | P\n", "line 1: \"one upper\" is not"},
      {"one upper a | N | F\n", "line 1: the line needs four fields"},
      {"one upper a | \"N | F | P\n", "line 1: a quoted field is not closed"},
      {"one upper a | N | F | P\r\none upper a | M | F | P\n",
       "line 2: one upper a is given already on line 1"},
  };
  // The table is filled anew for each row, and record 1 shows that a refused text changes nothing.
  // The last row matters most: its first line is sound and names that very record, so lines must
  // not be stored before the whole text is read.
  for (const Case& c : cases) {
    data::EntryTable t = trickyTable();
    std::string error;
    EXPECT_FALSE(launcher::importEntries(c.text, t, error)) << c.text;
    // Only the start of the message is compared; what follows it is free.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(t[1].menuName.view(), "Word Processor");  // unchanged
  }
  // A quoted part followed by more text is plain text, as a command tail reads.
  {
    data::EntryTable t{};
    std::string error;
    ASSERT_TRUE(
        launcher::importEntries("one upper a | Edit | C:\\BIN\\ED.EXE | \"my file.txt\" -x\n"
                                "one upper b | \"Q\" tools | F | P\n",
                                t, error))
        << error;
    EXPECT_EQ(t[1].parameter.view(), "\"my file.txt\" -x");
    EXPECT_EQ(t[2].menuName.view(), "\"Q\" tools");
  }
  // One character over the 70 a file name may have, on a line without a newline at its end.
  std::string file71(71, 'F');
  data::EntryTable t{};
  std::string error;
  EXPECT_FALSE(launcher::importEntries("one upper a | N | " + file71 + " | P", t, error));
  EXPECT_EQ(error.rfind("line 1: the file has 71", 0), 0u) << error;
}

TEST(EntryText, OnlyATextThatIsNotUtf8IsToldOfRaw) {
  data::EntryTable t = trickyTable();
  std::string error;
  // This is sound UTF-8 that the code page lacks, so the message must not point to --raw. Column
  // 15 follows the 14 characters of "one upper a | ".
  EXPECT_FALSE(launcher::importEntries("one upper a | \xF0\x9F\x98\x80 | F | P\n", t, error));
  EXPECT_EQ(error, "line 1: the character U+1F600 at column 15 is not in code page 437");
  EXPECT_FALSE(launcher::importEntries("one upper a | \x82t\x82 | F | P\n", t, error));
  EXPECT_EQ(error,
            "line 1: the byte 82h at column 15 is not UTF-8 (--raw reads the data file's "
            "own bytes)");
}

TEST(EntryText, ImportThroughTheProgramsSaveGivesBackTheSameDataFile) {
  support::TempDir temp("morvel-entries-text");
  const std::string dir = temp.str();
  data::EntryTable t = trickyTable();
  t[85].fileName.assign("C:\\SHELL");
  std::string error;
  ASSERT_TRUE(launcher::saveEntryFile(dir, t, error)) << error;
  std::string original = readFile(dir + "/MORVEL.DAT");
  // A record is three fields with a length byte each: 21 + 71 + 31 = 123 bytes, and 85 records
  // make 10455.
  ASSERT_EQ(original.size(), 10455u);

  data::EntryTable loaded{};
  ASSERT_TRUE(launcher::readEntryFile(dir, loaded, error)) << error;
  std::string text = launcher::exportEntries(loaded);
  // Starts from the loaded table because the text says nothing of record 85; its C:\SHELL has to
  // come through the import for the files to match.
  data::EntryTable imported = loaded;
  ASSERT_TRUE(launcher::importEntries(text, imported, error)) << error;
  ASSERT_TRUE(launcher::saveEntryFile(dir, imported, error)) << error;

  EXPECT_EQ(readFile(dir + "/MORVEL.DAT"), original);
  EXPECT_EQ(readFile(dir + "/MORVEL.BAK"), original);  // the save's backup

  // A damaged file is refused, not read.
  fs::resize_file(dir + "/MORVEL.DAT", 10454);
  EXPECT_FALSE(launcher::readEntryFile(dir, loaded, error));
  EXPECT_NE(error.find("damaged"), std::string::npos);
}

}  // namespace
