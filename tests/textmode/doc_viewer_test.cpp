// The documentation viewer: reading MORVEL.DOC, the text screen, its keys
// and status-row clicks, and the way back to the menu.
#include "textmode/doc_viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/screen_calls.h"
#include "application/startup.h"
#include "data/program_start.h"
#include "runtime/status.h"
#include "support/menu_fixture.h"
#include "support/program_folder.h"
#include "textmode/clock.h"
#include "textmode/text_windows.h"

namespace {

namespace fs = std::filesystem;
using menu_test::MenuFixture;

// Runs the documentation viewer on the test machine with a MORVEL.DOC written for each case. Most
// tests queue keys and screen snapshots first and then make one call, pressF8 or
// readDocumentation, which returns when the viewer or its error box is closed; the queued steps
// run inside that call, so snapshots can be checked only after it. A snapshot is a copy of text
// memory, character and attribute bytes in turn, and the helpers address it by columns and rows
// counted from 1. The page key and status row tests call docPageKey and docKey directly instead.
constexpr uint8_t kF8 = 0x42;
// Scan codes of extended keys. They mean these keys only together with the extended flag: 47h
// alone is the letter G.
constexpr uint8_t kHome = 0x47, kUp = 0x48, kPageUp = 0x49, kEnd = 0x4F, kDown = 0x50,
                  kPageDown = 0x51, kCtrlPageDown = 0x76, kCtrlPageUp = 0x84;

std::string lineText(int i) {
  return "Line " + std::to_string(i);
}

class DocViewer : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    textmode::initTextWindows();
    textmode::initDocViewer();
    folder_.emplace("morvel-doc");
    dir_ = folder_->str();
  }
  void TearDown() override {
    folder_.reset();
    MenuFixture::TearDown();
  }
  // Lines "Line 0" ... with CR LF; `extra` replaces some of them.
  void writeDoc(int lines, const std::vector<std::pair<int, std::string>>& extra = {}) {
    // Binary, so that the CR LF pairs reach the file as written. With 0 lines the file exists but
    // is empty.
    std::ofstream out(dir_ + "/MORVEL.DOC", std::ios::binary);
    for (int i = 0; i < lines; ++i) {
      std::string s = lineText(i);
      for (const auto& [at, text] : extra)
        if (at == i) s = text;
      out << s << "\r\n";
    }
  }
  using Screen = std::vector<uint8_t>;
  // A step that waits for the text screen: the menu polls the mouse on its
  // way to the viewer, and those polls take steps too.
  void inText(std::function<void()> step) {
    // The step re-queues itself until text mode is on; the fixture keeps it.
    waits_.push_back(std::make_unique<std::function<void()>>());
    std::function<void()>* wait = waits_.back().get();
    *wait = [this, step, wait] {
      if (machine::getVideoMode() == 0x03) {
        step();
      } else {
        // Back to the front, ahead of the steps queued after it. At the back, a following Escape
        // would close the viewer before the snapshot was taken.
        script_.push_front(*wait);
      }
    };
    then(*wait);
  }
  // The queued functions hold the raw address of their entry here. Each entry has its own
  // allocation, so the address stays good when the vector grows.
  std::vector<std::unique_ptr<std::function<void()>>> waits_;
  // Only queues the copy: `into` is filled later and must outlive the call that runs the script.
  // 4000 bytes are 80 columns by 25 rows, two bytes a cell.
  void snapshot(Screen& into) {
    inText([this, &into] { into.assign(pc_->memory() + 0xB8000, pc_->memory() + 0xB8000 + 4000); });
  }
  static std::string chars(const Screen& s, int column, int row, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += char(s[size_t(((row - 1) * 80 + column - 1 + i) * 2)]);
    return out;
  }
  // Column 72 of row 1 is cell 71, so its attribute is byte 143.
  static uint8_t attr(const Screen& s, int column, int row) {
    return s[size_t(((row - 1) * 80 + column - 1) * 2 + 1)];
  }
  // The page row holding `line`, or 0.
  static int rowOf(const Screen& s, int line) {
    const std::string want = lineText(line) + " ";
    for (int row = 5; row <= 22; ++row)
      if (chars(s, 8, row, int(want.size())) == want) return row;
    return 0;
  }
  // Aims at the middle of a cell of 8 by 8 mouse units: column 12, row 2 gives 92, 12.
  void clickCell(int column, int row) { click((column - 1) * 8 + 4, (row - 1) * 8 + 4); }
  // Returns once the viewer has been left, so the script must already hold a key that closes it.
  // The flag marks 42h as F8; without it the code is the letter B.
  void pressF8() {
    showMenu();
    input::lastKeyExtended = 1;
    application::dispatchKey(kF8);
  }

  std::optional<support::ProgramFolder> folder_;
  std::string dir_;
};

TEST_F(DocViewer, ShowsTheLayoutAndGoesBackToTheMenu) {
  writeDoc(30, {{3, std::string(100, 'w')}});
  const platform::FarPtr timerVector = pc_->vector(0x08);
  Screen first;
  uint8_t cursorColumn = 0, cursorRow = 0;
  snapshot(first);
  // The cursor is read while the viewer is up, since the menu is back by the time pressF8 returns.
  inText([&] {
    cursorColumn = machine::cursorColumn();
    cursorRow = machine::cursorRow();
  });
  typeKey({'x', 0x2D});  // a plain key does nothing
  typeKey(menu_test::kEscapeKey);
  pressF8();

  EXPECT_EQ(chars(first, 1, 1, 28), "  Morvel Documentation File ");
  EXPECT_EQ(attr(first, 1, 1), 0x70);
  EXPECT_EQ(attr(first, 3, 1), 0x7F);
  EXPECT_EQ(chars(first, 54, 1, 10), "  Morvel  ");
  EXPECT_EQ(attr(first, 54, 1), 0x3F);
  EXPECT_EQ(chars(first, 69, 1, 7), " 00:00 ") << "the first tick writes the time";
  EXPECT_EQ(attr(first, 72, 1), 0xFF);
  EXPECT_EQ(attr(first, 75, 1), 0x7F);
  // Cells on both sides of each edge fix its place: the page covers columns 6 to 76 from row 4
  // down, with a black strip in column 5 from row 4 to row 22.
  struct Cell {
    int column, row;
    uint8_t character, attribute;
  } cells[] = {
      {1, 2, 0xB1, 0x30},  {80, 24, 0xB1, 0x30}, {5, 3, 0xB1, 0x30},  {6, 4, 0xDF, 0x70},
      {76, 4, 0xDF, 0x70}, {77, 4, 0xB1, 0x30},  {5, 4, ' ', 0x00},   {5, 22, ' ', 0x00},
      {5, 23, 0xB1, 0x30}, {6, 5, ' ', 0x70},    {76, 22, ' ', 0x70}, {77, 5, 0xB1, 0x30},
      {8, 5, 'L', 0x78},   {8, 22, 'L', 0x78},   {74, 8, 'w', 0x78},  {75, 8, ' ', 0x70},
  };
  for (const auto& c : cells) {
    // Cast because char may be signed, and B1h would then compare as a negative number.
    EXPECT_EQ(uint8_t(chars(first, c.column, c.row, 1)[0]), c.character)
        << c.column << "," << c.row;
    EXPECT_EQ(attr(first, c.column, c.row), c.attribute) << c.column << "," << c.row;
  }
  EXPECT_EQ(rowOf(first, 0), 5);
  EXPECT_EQ(rowOf(first, 17), 22);
  EXPECT_EQ(cursorColumn, 7);
  EXPECT_EQ(cursorRow, 5);

  // Row 25 cell by cell: everything blank in 70h but these.
  std::vector<std::pair<uint8_t, uint8_t>> status(80, {' ', 0x70});
  const std::string ret = "RETURN";
  for (int i = 0; i < 6; ++i) status[size_t(2 + i)] = {uint8_t(ret[size_t(i)]), 0x7F};
  for (int c : {9, 10, 12, 13, 19, 20, 23, 24, 29, 30, 32, 33, 35, 36})
    status[size_t(c - 1)] = {' ', 0x78};
  // These separators stand in the same columns whose clicks answer nothing in
  // StatusFieldsAnswerClicksOnRow25.
  for (int c : {11, 18, 25, 31, 37}) status[size_t(c - 1)] = {0xB3, 0x78};
  for (int c : {14, 15, 28}) status[size_t(c - 1)] = {0x18, 0x7F};
  for (int c : {21, 22, 34}) status[size_t(c - 1)] = {0x19, 0x7F};
  for (int c = 1; c <= 80; ++c) {
    EXPECT_EQ(uint8_t(chars(first, c, 25, 1)[0]), status[size_t(c - 1)].first) << c;
    EXPECT_EQ(attr(first, c, 25), status[size_t(c - 1)].second) << c;
  }

  // Back in the menu, drawn again, with everything the viewer took put back.
  EXPECT_EQ(machine::getVideoMode(), 0x12);
  EXPECT_EQ(pc_->vector(0x08).linear(), timerVector.linear());
  EXPECT_FALSE(textmode::clockRunning());
  EXPECT_EQ(textmode::docLineCount, 0);
  EXPECT_NE(input::zones.slot(0), nullptr) << "the menu's zones are back";
  EXPECT_NE(machine::pointerRange.y2, 195) << "the graphics pointer range is back";
  EXPECT_EQ(stepsLeft(), 0u);
}

TEST_F(DocViewer, LinesScrollAndStopAtTheEnds) {
  writeDoc(25);
  Screen afterDowns, scrolled, stopped, afterUps, home;
  // The page shows 18 lines, so 17 Downs only take the cursor from the first row to the last. The
  // next 7 scroll, up to the last possible top line, 25 - 18 = 7.
  for (int i = 0; i < 17; ++i) typeExtended(kDown);
  snapshot(afterDowns);
  for (int i = 0; i < 7; ++i) typeExtended(kDown);
  snapshot(scrolled);
  typeExtended(kDown);
  snapshot(stopped);
  for (int i = 0; i < 17; ++i) typeExtended(kUp);
  typeExtended(kUp);
  snapshot(afterUps);
  // The top line is 6 here, so six of these scroll and the seventh must change nothing.
  for (int i = 0; i < 7; ++i) typeExtended(kUp);
  snapshot(home);
  typeKey({13, 0xE0});  // keypad Enter
  pressF8();

  EXPECT_EQ(rowOf(afterDowns, 0), 5);
  EXPECT_EQ(rowOf(scrolled, 24), 22) << "line 25 reaches the last row";
  EXPECT_EQ(rowOf(scrolled, 7), 5);
  EXPECT_EQ(stopped, scrolled) << "Down on the last line moves nothing";
  EXPECT_EQ(rowOf(afterUps, 6), 5) << "the cursor went up 17 rows, then one line scrolled in";
  EXPECT_EQ(rowOf(afterUps, 23), 22);
  EXPECT_EQ(rowOf(home, 0), 5);
  EXPECT_EQ(rowOf(home, 17), 22);
  EXPECT_EQ(stepsLeft(), 0u);
}

TEST_F(DocViewer, PageKeysMoveTheTopLineAndTheCursor) {
  machine::setVideoMode(0x03);
  // The cursor counts page rows from 1 to 18. Page Down from top 0 goes to 18 in 100 lines, but in
  // 25 it stops at 7 with the cursor on row 18. Page Up from 40 gives 22 and keeps the cursor,
  // while from 10 it stops at 0 with the cursor on row 1. Page moves ask for a redraw only if the
  // top line changed; a scroll by one line does not ask for it.
  struct Case {
    uint16_t top;
    uint8_t cursor;
    uint8_t key;
    uint16_t count;
    uint16_t wantTop;
    uint8_t wantCursor;
    bool wantRedraw;
  } cases[] = {
      {0, 5, kDown, 25, 0, 6, false},         {6, 18, kDown, 25, 7, 18, false},
      {7, 18, kDown, 25, 7, 18, false},       {3, 1, kUp, 25, 2, 1, false},
      {0, 1, kUp, 25, 0, 1, false},           {0, 4, kPageDown, 100, 18, 4, true},
      {0, 4, kPageDown, 25, 7, 18, true},     {7, 4, kPageDown, 25, 7, 18, false},
      {0, 9, kPageUp, 100, 0, 1, false},      {10, 9, kPageUp, 100, 0, 1, true},
      {40, 9, kPageUp, 100, 22, 9, true},     {0, 9, kHome, 25, 0, 1, false},
      {5, 9, kCtrlPageUp, 25, 0, 1, true},    {7, 9, kEnd, 25, 7, 18, false},
      {0, 9, kCtrlPageDown, 25, 7, 18, true}, {4, 9, 0x3B, 25, 4, 9, false},
  };
  for (const auto& c : cases) {
    textmode::DocPage page{c.top, c.cursor, false};
    textmode::docPageKey(page, c.key, c.count);
    EXPECT_EQ(page.topLine, c.wantTop) << int(c.key) << " from " << c.top << "/" << int(c.cursor);
    EXPECT_EQ(page.cursorLine, c.wantCursor) << int(c.key) << " from " << c.top;
    EXPECT_EQ(page.redrawPage, c.wantRedraw) << int(c.key) << " from " << c.top;
  }
}

TEST_F(DocViewer, StatusFieldsAnswerClicksOnRow25) {
  machine::setVideoMode(0x03);
  graphics::pointer.mouse.setPointerRange(0, 8, 639, 195);
  struct Case {
    int column, row;
    uint8_t key, extended;  // 'q' 0: nothing matched, the typed q came
  } cases[] = {
      {1, 25, 0x0D, 0},   {10, 25, 0x0D, 0}, {11, 25, 'q', 0},  {12, 25, kHome, 1},
      {17, 25, kHome, 1}, {18, 25, 'q', 0},  {24, 25, kEnd, 1}, {25, 25, 'q', 0},
      {26, 25, kUp, 1},   {30, 25, kUp, 1},  {31, 25, 'q', 0},  {36, 25, kDown, 1},
      {37, 25, 'q', 0},   {5, 24, 'q', 0},   {12, 2, 'q', 0},
  };
  for (const auto& c : cases) {
    // A click that matched leaves the typed q unread, and the next case must not get it.
    script_.clear();
    input::flushKeyboard();
    clickCell(c.column, c.row);
    // Lets docKey return when the click hits no field; the q then shows that nothing matched.
    typeKey({'q', 0x10});
    EXPECT_EQ(textmode::docKey(), c.key) << "column " << c.column << " row " << c.row;
    EXPECT_EQ(input::lastKeyExtended, c.extended) << "column " << c.column;
  }
  // A flash leaves its cells in the field colour.
  for (int column = 12; column <= 17; ++column)
    EXPECT_EQ(pc_->read8(0xB8000 + (24 * 80 + column - 1) * 2 + 1), 0x7F) << column;
}

TEST_F(DocViewer, ShortOrMissingFileGivesTheErrorBox) {
  struct Case {
    int lines;  // -1: no file
    bool shown;
  } cases[] = {{-1, false}, {0, false}, {24, false}, {25, true}};
  for (const auto& c : cases) {
    fs::remove(dir_ + "/MORVEL.DOC");
    if (c.lines >= 0) writeDoc(c.lines);
    script_.clear();
    bool sawText = false;
    // Plain steps instead of inText, which would queue itself again without end in the cases where
    // text mode does not come on.
    for (int i = 0; i < 6; ++i) then([&] { sawText |= machine::getVideoMode() == 0x03; });
    typeKey(c.shown ? menu_test::kEscapeKey : menu_test::kEnterKey);
    showMenu();
    // The tones add up over the cases, so only the growth during this call counts.
    const size_t tonesBefore = tones().size();
    EXPECT_EQ(application::readDocumentation(), c.shown) << c.lines;
    EXPECT_EQ(sawText, c.shown) << c.lines;
    EXPECT_EQ(tones().size() > tonesBefore, !c.shown) << "the error box beeps: " << c.lines;
    EXPECT_EQ(lastError != 0, !c.shown) << c.lines;
    EXPECT_EQ(textmode::docLineCount, 0) << "lines are released: " << c.lines;
  }
}

TEST_F(DocViewer, ReadsAt511LinesAndCutsLongOnes) {
  writeDoc(600, {{510, "Line 510 " + std::string(80, 'z')}});
  Screen end;
  typeExtended(kEnd);
  snapshot(end);
  typeKey(menu_test::kEscapeKey);
  pressF8();
  EXPECT_EQ(rowOf(end, 510), 22) << "line 511 is the last one read";
  EXPECT_EQ(rowOf(end, 493), 5);
  EXPECT_EQ(chars(end, 8, 22, 68), "Line 510 " + std::string(58, 'z') + " ");
}

}  // namespace
