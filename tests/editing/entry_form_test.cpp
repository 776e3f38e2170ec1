/*
 * Checks the three-line form behind the editor's dialog without running the dialog itself.
 * loadForm copies one record into the form, applyFormKey changes the form key by key, and the
 * record is written only on Insert, so a test loads first, presses keys next and looks at the
 * record last. Columns count from 1, and the caret may stand one place past the last character.
 * Drawing is checked by painting the expected text over the finished canvas and looking for a
 * difference.
 */
#include "editing/entry_form.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/entries.h"
#include "input/keyboard.h"
#include "support/menu_fixture.h"

namespace {

using menu_test::MenuFixture;

// A key as applyFormKey receives it: the code as an argument, the flag through
// input::lastKeyExtended. Both are needed, as Insert {0x52, 1} and the letter R {0x52, 0} share a
// code.
struct Key {
  uint8_t code;
  uint8_t extended;
};
constexpr Key kHome{0x47, 1}, kEnd{0x4F, 1}, kDel{0x53, 1}, kRight{0x4D, 1}, kLeft{0x4B, 1};
constexpr Key kUp{0x48, 1}, kDown{0x50, 1}, kIns{0x52, 1}, kAltC{0x2E, 1};
constexpr Key kBack{0x08, 0}, kCtrlY{0x19, 0}, kEnter{0x0D, 0};
constexpr uint8_t kRecord = 5;

std::vector<Key> typed(const std::string& text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back({uint8_t(c), 0});
  return keys;
}

// `s` must not be longer than `width`: the subtraction is unsigned and would wrap to a huge count,
// which std::string refuses by throwing.
std::string padded(const std::string& s, size_t width) {
  return s + std::string(width - s.size(), ' ');
}

class EntryFormKeys : public MenuFixture {
 protected:
  void setEntry(const std::string& name, const std::string& file, const std::string& param) {
    data::MenuEntry& e = data::entryTable[kRecord];
    e.menuName.assign(name);
    e.fileName.assign(file);
    e.parameter.assign(param);
  }
  void press(const std::vector<Key>& keys) {
    for (const Key& k : keys) {
      // Set anew for each key before the call; a flag left over from Alt-C would turn a typed full
      // stop, also 0x2E, into Check.
      input::lastKeyExtended = k.extended;
      editing::applyFormKey(kRecord, form, k.code);
    }
  }
  std::string line(uint8_t n) { return form.lines[n].str(); }
  // Past its width a line stays blank, whatever was typed.
  bool blankPastWidth(uint8_t n) {
    // The lines are read up to column 90 whatever their width, so the name, 20 wide, is checked
    // from 21 to 90.
    for (uint8_t p = uint8_t(editing::fieldWidths[n] + 1); p <= 90; ++p)
      if (form.lines[n].at(p) != ' ') return false;
    return true;
  }

  editing::EntryForm form;
};

TEST_F(EntryFormKeys, LoadCopiesTheTextsIntoFixedWidthLines) {
  setEntry("Editor", "C:\\BIN\\ED.EXE", "-q");
  editing::loadForm(kRecord, form);
  EXPECT_EQ(line(1), padded("Editor", 20));
  EXPECT_EQ(line(2), padded("C:\\BIN\\ED.EXE", 57));
  EXPECT_EQ(line(3), padded("-q", 30));
  EXPECT_EQ(form.currentLine, 1);
  // The caret starts just after the text: "Editor" has 6 characters, so it stands in column 7.
  EXPECT_EQ(form.caretColumn, 7);
}

TEST_F(EntryFormKeys, KeysChangeTheLinesAndTheCursor) {
  const std::string full = "ABCDEFGHIJKLMNOPQRST";  // 20 characters
  // The carets on the other lines follow from the texts set for each case: entering "D:\X.EXE", 8
  // characters, gives 9, and entering "abc" gives 4. In the full field, Home and four Rights reach
  // column 5; x goes in there, T is pushed out of column 20 and the caret moves to 6. A Delete
  // then removes E and leaves 19 characters.
  struct Case {
    const char* what;
    std::string name;
    std::vector<Key> keys;
    std::string wantName;  // without its padding
    uint8_t wantLine, wantCaret;
  } cases[] = {
      {"blank field: End stays at 1", "", {kEnd}, "", 1, 1},
      {"typing inserts at the cursor", "Ed", {kHome, {'x', 0}}, "xEd", 1, 2},
      {"full field drops its last character",
       full,
       {kHome, kRight, kRight, kRight, kRight, {'x', 0}},
       "ABCDxEFGHIJKLMNOPQRS",
       1,
       6},
      {"the dropped character never comes back",
       full,
       {kHome, kRight, kRight, kRight, kRight, {'x', 0}, kDel},
       "ABCDxFGHIJKLMNOPQRS",
       1,
       6},
      {"past the field nothing is typed", full, {{'x', 0}, {'y', 0}}, full, 1, 21},
      {"backspace past the field", full, {kBack}, "ABCDEFGHIJKLMNOPQRS", 1, 20},
      {"delete at the cursor", "abc", {kHome, kDel}, "bc", 1, 1},
      {"backspace at 1 does nothing", "abc", {kHome, kBack}, "abc", 1, 1},
      {"right stops at the end of the text", "ab", {kRight, kRight}, "ab", 1, 3},
      {"left stops at 1", "ab", {kHome, kLeft}, "ab", 1, 1},
      {"ctrl-y blanks the line", "abc", {kCtrlY}, "", 1, 1},
      {"R and . are typed, not Insert and Check", "", {{'R', 0}, {'.', 0}}, "R.", 1, 3},
      {"an at sign is kept", "", typed("a@b"), "a@b", 1, 4},
      {"up from the name goes to the parameter", "ab", {kUp}, "ab", 3, 4},
      {"down from the parameter goes to the name", "ab", {kUp, kDown}, "ab", 1, 3},
      {"enter from the parameter goes to the name", "ab", {kEnter, kEnter, kEnter}, "ab", 1, 3},
      {"enter goes to the file name", "ab", {kEnter}, "ab", 2, 9},
      {"other control characters do nothing", "ab", {{0x01, 0}, {0x3B, 1}}, "ab", 1, 3},
  };
  for (const Case& c : cases) {
    setEntry(c.name, "D:\\X.EXE", "abc");
    editing::loadForm(kRecord, form);
    press(c.keys);
    EXPECT_EQ(line(1), padded(c.wantName, 20)) << c.what;
    EXPECT_EQ(form.currentLine, c.wantLine) << c.what;
    EXPECT_EQ(form.caretColumn, c.wantCaret) << c.what;
    for (uint8_t n = 1; n <= 3; ++n) EXPECT_TRUE(blankPastWidth(n)) << c.what << " line " << int(n);
  }
}

// Blanks at both ends are cut on storing, so "  New  " becomes "New", and a line emptied by Ctrl-Y
// is stored as an empty text.
TEST_F(EntryFormKeys, InsertStoresTrimmedTextsAndMarksTheChange) {
  setEntry("Old", "D:\\OLD.EXE", "-o");
  editing::loadForm(kRecord, form);
  press({kCtrlY});
  press(typed("  New  "));
  press({kEnter, kCtrlY});
  press(typed("   D:\\NEW.EXE  "));
  press({kEnter, kCtrlY, kIns});
  const data::MenuEntry& e = data::entryTable[kRecord];
  EXPECT_EQ(e.menuName.str(), "New");
  EXPECT_EQ(e.fileName.str(), "D:\\NEW.EXE");
  EXPECT_EQ(e.parameter.str(), "");
  EXPECT_EQ(data::entriesChanged, 1);
}

TEST_F(EntryFormKeys, LongFileNameIsEditedAndStoredAsItsFirst57Characters) {
  std::string name65;
  for (int i = 0; i < 65; ++i) name65 += char('A' + i % 26);
  setEntry("N", name65, "");
  editing::loadForm(kRecord, form);
  EXPECT_TRUE(blankPastWidth(2));
  // A delete at the start moves the field left; nothing hidden comes in.
  press({kDown, kHome, kDel, kIns});
  // The line holds characters 1 to 57 of the 65. Deleting the first leaves 2 to 57, which are 56;
  // character 58 must not move in, and the tail is not stored because this field was edited.
  EXPECT_EQ(data::entryTable[kRecord].fileName.str(), name65.substr(1, 56));
}

TEST_F(EntryFormKeys, InsertKeepsTheStoredBytesOfFieldsNotEdited) {
  std::string name65;
  for (int i = 0; i < 65; ++i) name65 += char('a' + i % 26);
  setEntry(" Name", name65, "-q ");
  editing::loadForm(kRecord, form);
  // Only the name is edited, so only the name is trimmed and written. Storing all three lines
  // would cut the file name to 57 characters and take the last blank off the parameter.
  press({kEnd, {'x', 0}, kIns});
  const data::MenuEntry& e = data::entryTable[kRecord];
  EXPECT_EQ(e.menuName.str(), "Namex");
  EXPECT_EQ(e.fileName.str(), name65);
  EXPECT_EQ(e.parameter.str(), "-q ");
  EXPECT_EQ(data::entriesChanged, 1);
}

TEST_F(EntryFormKeys, NothingIsStoredBeforeInsert) {
  setEntry("Keep", "D:\\KEEP.EXE", "k");
  editing::loadForm(kRecord, form);
  press({kCtrlY, {'z', 0}, kDown, kCtrlY});
  EXPECT_EQ(data::entryTable[kRecord].menuName.str(), "Keep");
  EXPECT_EQ(data::entryTable[kRecord].fileName.str(), "D:\\KEEP.EXE");
  EXPECT_EQ(data::entriesChanged, 0);
}

TEST_F(EntryFormKeys, CheckLooksUpTheWholeFieldAndDrawsTheAnswer) {
  const std::string dist = MORVEL_DIST_DIR;
  struct Case {
    const char* file;
    const char* answer;
  } cases[] = {
      {"D:\\MV0192.OVL", "File Found"},
      {"d:\\mv0192.ovl", "File Found"},
      {"D:\\NO_SUCH.OVL", "Not Found "},
      {"", "Not Found "},
  };
  // Ten cells of 8 pixels: column 43 starts at 42 * 8 = 336 and column 52 ends at 52 * 8 - 1 =
  // 415. "Not Found " has its last blank to fill the same ten cells as "File Found".
  const Rect result{336, 418, 415, 436};  // cells 43 to 52 of row 23
  for (const Case& c : cases) {
    setEntry("N", c.file, "");
    editing::loadForm(kRecord, form);
    press({kAltC});
    const std::vector<uint8_t> shown = canvas();
    // The expected answer is drawn over the one the form drew; inside the rectangle nothing
    // changes if the two agree.
    graphics::drawText(43, 23, 7, 4, 4, c.answer);
    const std::vector<uint8_t> want = canvas();
    for (int y = result.top; y <= result.bottom; ++y)
      for (int x = result.left; x <= result.right; ++x)
        ASSERT_EQ(at(shown, x, y), at(want, x, y)) << c.file << " at " << x << ", " << y;
  }
}

TEST_F(EntryFormKeys, CursorIsAnXorBarUnderTheCharacterCell) {
  setEntry("abc", "", "");
  editing::loadForm(kRecord, form);
  const std::vector<uint8_t> before = canvas();
  editing::drawCursor(form, true);
  // Column 1 of the field begins at pixel 136, so column 4 begins at 136 + 3 * 8 = 160, and the
  // bar starts one pixel to the left of that.
  EXPECT_EQ(form.cursorBar, (Rect{159, 341, 167, 342}));  // column 4 of row 18
  EXPECT_EQ(pixel(159, 341), before[341 * 640 + 159] ^ 8);
  EXPECT_EQ(pixel(167, 342), before[342 * 640 + 167] ^ 8);
  // XOR with the same value twice gives back the old pixel, so the second call takes the bar away.
  // The draw operation must be 0 again afterwards.
  editing::drawCursor(form, false);
  EXPECT_EQ(canvas(), before);
  EXPECT_EQ(graphics::drawOperation, 0);
}

TEST_F(EntryFormKeys, HighlightMarkerTakesNoCellOfTheField) {
  const Rect field{136, 323, 295, 341};  // cells 18 to 37 of row 18
  setEntry("ABCDEFGHIJKLMNOPQRST", "", "");
  editing::loadForm(kRecord, form);
  editing::drawField(form, 1);
  // The marker typed in front pushes T out; its cell must not keep the T.
  press({kHome, {'@', 0}});
  editing::drawField(form, 1);
  const std::vector<uint8_t> shown = canvas();
  // The line still holds 20 characters, "@" and A to S, but only 19 are drawn, hence the blank at
  // the end of the expected text.
  graphics::drawText(18, 18, 7, 8, 8, "ABCDEFGHIJKLMNOPQRS ");
  const std::vector<uint8_t> want = canvas();
  for (int y = field.top; y <= field.bottom; ++y)
    for (int x = field.left; x <= field.right; ++x)
      ASSERT_EQ(at(shown, x, y), at(want, x, y)) << "at " << x << ", " << y;

  // The caret stands under the cell its character is drawn in.
  struct Case {
    const char* name;
    std::vector<Key> keys;
    uint16_t left;
  } cases[] = {
      {"@ABC", {kHome, kRight}, 135},  // on A, drawn in the first cell
      {"a@bc", {kEnd}, 159},           // after c, the fourth cell
      {"@@x", {kEnd}, 151},            // a marked "@" takes a cell
      {"abc", {kEnd}, 159},
  };
  // For "a@bc", End gives column 5; the marker before it takes no cell, so the bar belongs to cell
  // 4, at 136 + 3 * 8 - 1 = 159. For "@@x", column 4 becomes cell 3, at 151.
  for (const Case& c : cases) {
    setEntry(c.name, "", "");
    editing::loadForm(kRecord, form);
    press(c.keys);
    editing::drawCursor(form, true);
    EXPECT_EQ(form.cursorBar.left, c.left) << c.name;
    editing::drawCursor(form, false);
  }
}

}  // namespace
