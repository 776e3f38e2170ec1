/*
 * Checks the menu screen against a geometry written out independently here: zones, buttons,
 * letters, names and pictures. Most tests draw straight to the canvas and then read pixels or zone
 * slots back, with no scripted input. The index k is the button column, half the upper or lower
 * view, and row one of seven buttons, which together lead to a letter, a zone and an entry record.
 * Two helpers carry the pixel checks: one probes a button's raised edge, the other collects the
 * colours inside text cells.
 */
#include "screens/main_screen.h"

#include <gtest/gtest.h>

#include <set>

#include "support/menu_fixture.h"
#include "support/zone_expectations.h"

namespace {

using menu_test::MenuFixture;

// Both ends belong to the range: 13 to 209 is a button 197 pixels wide.
struct Range {
  uint16_t from, to;
};
// The button geometry as the screen lays it out, column by column and row by row.
constexpr Range kButtonX[3] = {{13, 209}, {221, 417}, {429, 625}};
// Letters and names start on multiples of 8, the width of a cell. A name begins two cells after
// its letter, and its 20 cells fit the button: 40 + 160 - 1 = 199, short of the right edge at 209.
constexpr uint16_t kLetterX[3] = {24, 232, 440};
constexpr uint16_t kNameX[3] = {40, 248, 456};
constexpr Range kButtonY[2][7] = {
    {{12, 45}, {50, 83}, {88, 121}, {126, 159}, {164, 197}, {202, 235}, {240, 273}},
    {{487, 520}, {525, 558}, {563, 596}, {601, 634}, {639, 672}, {677, 710}, {715, 748}},
};
constexpr uint8_t kTextRow[2][7] = {{2, 4, 6, 8, 10, 12, 14}, {27, 29, 31, 33, 35, 37, 39}};

Rect buttonRect(int k, int half, int row) {
  return Rect{kButtonX[k].from, kButtonY[half][row].from, kButtonX[k].to, kButtonY[half][row].to};
}

class MainScreen : public MenuFixture {
 protected:
  // Outline 0, light at the upper left, shadow at the lower right, face 7,
  // and the checkered background right outside.
  ::testing::AssertionResult raisedButtonAt(const Rect& b) {
    const int midY = (b.top + b.bottom) / 2;
    struct Probe {
      int x, y;
      uint8_t colour;
    } probes[] = {
        {b.left, b.top, 0},           {b.right, b.bottom, 0},         {b.left + 1, b.top + 1, 15},
        {b.left + 3, midY, 15},       {b.right - 1, b.bottom - 1, 8}, {b.right - 3, midY, 8},
        {b.left + 4, b.bottom - 4, 7}};
    for (const Probe& p : probes) {
      if (pixel(p.x, p.y) != p.colour)
        return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") is "
                                             << int(pixel(p.x, p.y)) << ", not " << int(p.colour);
    }
    // The background alternates colour 6 with another colour, so a single pixel proves nothing;
    // one of two pixels above each other has to be 6.
    if (pixel(b.left - 1, midY) != 6 && pixel(b.left - 1, midY + 1) != 6)
      return ::testing::AssertionFailure() << "no background left of " << b.left;
    return ::testing::AssertionSuccess();
  }
  // The colours found in the 8 x 19 cells from (x, 19 (row - 1)), `cells` wide.
  std::set<uint8_t> coloursIn(int x, uint8_t row, int cells) {
    std::set<uint8_t> seen;
    for (int y = 19 * (row - 1); y < 19 * row; ++y)
      for (int i = x; i < x + 8 * cells; ++i) seen.insert(pixel(i, y));
    return seen;
  }
};

// The count adds up from 3 x 2 x 7 = 42 entry zones, 2 for the menu switch, 5 on the command
// buttons and 10 without a button. Slot order is part of the check, so a new zone in the middle
// shifts all later ones.
TEST_F(MainScreen, RegistersTheFiftyNineZonesInDrawingOrder) {
  screens::drawMenuScreen();
  std::vector<input::ClickZone> want;
  for (int k = 0; k < 3; ++k)
    for (int half = 0; half < 2; ++half)
      for (int row = 0; row < 7; ++row) {
        // Both halves share a letter and differ in case. Column 1, row 2 gives 'A' + 9 = 'J', so
        // its upper button answers to 'j' and its lower one to 'J'.
        const uint8_t letter = uint8_t('A' + 7 * k + row);
        want.push_back({half == 0 ? uint8_t(letter + 32) : letter, 0, buttonRect(k, half, row)});
      }
  const Rect switchButton{14, 424, 209, 458};
  want.push_back({' ', 0, switchButton});
  want.push_back({'\t', 0, switchButton});
  want.push_back({0x12, 1, {267, 304, 417, 374}});
  want.push_back({0x14, 1, {429, 304, 579, 374}});
  want.push_back({0x23, 1, {267, 388, 417, 458}});
  want.push_back({0x3B, 1, {267, 388, 417, 458}});
  want.push_back({0x2D, 1, {429, 388, 579, 458}});
  // These keys have no button of their own, so their zones carry an empty rectangle.
  for (uint8_t f = 0x3C; f <= 0x44; ++f) want.push_back({f, 1, {}});
  want.push_back({0x1E, 1, {}});
  ASSERT_EQ(want.size(), screens::kMainZoneCount);

  EXPECT_TRUE(support::zonesAre(0, want));
}

TEST_F(MainScreen, EntryButtonsCarryTheirLettersInColourFour) {
  screens::drawMenuScreen();
  for (int k = 0; k < 3; ++k)
    for (int half = 0; half < 2; ++half)
      for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(testing::Message() << "column " << k << " half " << half << " row " << row);
        // entryButtonRect counts the buttons of one half down the columns, 0 to 20: column 2, row
        // 6 is 7 x 2 + 6 = 20.
        EXPECT_EQ(screens::entryButtonRect(uint8_t(half), uint8_t(7 * k + row)),
                  buttonRect(k, half, row));
        EXPECT_TRUE(raisedButtonAt(buttonRect(k, half, row)));
        // The comparison is exact: the letter in colour 4, the face in 7 and nothing else in the
        // cell.
        EXPECT_EQ(coloursIn(kLetterX[k], kTextRow[half][row], 1), (std::set<uint8_t>{4, 7}));
      }
}

TEST_F(MainScreen, NamesFillTwentyCellsOfTheMenuShown) {
  screens::drawMenuScreen();
  // Records 1 to 21 fill the upper half of Menu One and 22 to 42 the lower half. Record 42
  // therefore sits in the last column's bottom button, text row 39, and 43 starts Menu Two.
  setName(1, "Editor");           // Menu One, a
  setName(42, "Last of one");     // Menu One, U
  setName(43, "Menu two first");  // not shown on Menu One
  screens::drawEntryNames();
  EXPECT_EQ(coloursIn(kNameX[0], 2, 20), (std::set<uint8_t>{7, 8}));
  // "Editor" takes 6 of the 20 cells; the other 14 must show the bare face.
  EXPECT_EQ(coloursIn(kNameX[0] + 8 * 6, 2, 14), std::set<uint8_t>{7});
  EXPECT_EQ(coloursIn(kNameX[2], 39, 20), (std::set<uint8_t>{7, 8}));
  // Record 2 (b) is empty: only its letter on a grey button.
  EXPECT_EQ(coloursIn(kNameX[0], 4, 20), std::set<uint8_t>{7});
}

TEST_F(MainScreen, ShorterNameLeavesNoTraceEvenWithHighlightMarkers) {
  screens::drawMenuScreen();
  setName(8, std::string(20, 'W'));  // h: column 1, first row
  screens::drawEntryNames();
  struct Case {
    const char* name;
    int visibleCells;
  } cases[] = {{"Short", 5}, {"@N@ote@s", 5}, {"", 0}, {"ends with @", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Twenty wide letters put ink in every cell first, so a cell that the shorter name fails to
    // clear would show colour 8.
    setName(8, std::string(20, 'W'));
    screens::drawEntryNames();
    setName(8, c.name);
    screens::drawEntryNames();
    // Cells are counted without markers: "@N@ote@s" has 8 characters but 3 markers, so the check
    // starts at cell 5 and covers the remaining 15.
    EXPECT_EQ(coloursIn(kNameX[1] + 8 * c.visibleCells, 2, 20 - c.visibleCells),
              std::set<uint8_t>{7});
  }
  // The character after "@" takes colour 4, the marker no cell.
  setName(8, "@N@ote@s");
  screens::drawEntryNames();
  // The visible text is "Notes": cell 0 holds the marked "N" in colour 4, and cell 2 the unmarked
  // "t" in the ordinary colour 8.
  EXPECT_EQ(coloursIn(kNameX[1], 2, 1), (std::set<uint8_t>{4, 7}));
  EXPECT_EQ(coloursIn(kNameX[1] + 8 * 2, 2, 1), (std::set<uint8_t>{7, 8}));
}

TEST_F(MainScreen, LogoSwitchAndCommandButtonsStandWherePlaced) {
  showMenu();
  // Logo panel: sunken, shadow at the upper left, light at the lower right.
  EXPECT_EQ(pixel(14, 304), 0);
  EXPECT_EQ(pixel(209, 412), 0);
  EXPECT_EQ(pixel(15, 350), 8);
  EXPECT_EQ(pixel(100, 305), 8);
  EXPECT_EQ(pixel(208, 350), 15);
  EXPECT_EQ(pixel(100, 411), 15);
  EXPECT_TRUE(showsPicture(3, 33, 308, 15));
  EXPECT_TRUE(showsPicture(4, 38, 365, 15));

  EXPECT_TRUE(raisedButtonAt({14, 424, 209, 458}));
  EXPECT_TRUE(showsPicture(6, 41, 432, 15));  // Menu One shown: the switch names Menu Two

  struct Command {
    Rect rect;
    uint8_t block;
    int x, y;
  } commands[] = {{{267, 304, 417, 374}, 18, 267, 309},
                  {{429, 304, 579, 374}, 19, 429, 310},
                  {{267, 388, 417, 458}, 20, 267, 393},
                  {{429, 388, 579, 458}, 21, 429, 393}};
  // Each picture is compared with colour 7 as transparent, since that is the button face it lies
  // on.
  for (const Command& c : commands) {
    SCOPED_TRACE(testing::Message() << "block " << int(c.block));
    EXPECT_TRUE(raisedButtonAt(c.rect));
    EXPECT_TRUE(showsPicture(c.block, c.x, c.y, 7));
  }
  // The canvas reaches line 759 in colour 6 (the fill's outline) and no further.
  EXPECT_EQ(pixel(0, 0), 6);
  EXPECT_EQ(pixel(639, 759), 6);
  // Colour 6 is looked up through palette register 6 of the attribute controller, and while Menu
  // One is shown that register must hold Menu One's shade.
  EXPECT_EQ(vga().ac(6), graphics::kMenuOneColour6);
}

TEST_F(MainScreen, DialogButtonPictureAndZoneFollowTheKey) {
  struct Case {
    uint8_t key, extended, block;
    int pictureDx;
  } cases[] = {{27, 0, 16, 7}, {13, 0, 15, 4}, {0x52, 1, 15, 4}};
  screens::drawMenuScreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << int(c.key));
    // The previous button's zone is freed first, so that the new one takes the first slot of the
    // box group, where the check looks for it.
    input::zones.freeZonesFrom(input::kBoxGroup);
    screens::drawDialogButton(214, 276, c.key, input::kBoxGroup);
    // Only the corner is passed in; the size is fixed at 161 x 63 pixels, giving 214 + 160 = 374
    // and 276 + 62 = 338. Key and extended flag choose the picture and its offset.
    const Rect want{214, 276, 374, 338};
    EXPECT_TRUE(raisedButtonAt(want));
    EXPECT_TRUE(showsPicture(c.block, 214 + c.pictureDx, 279, 7));
    const input::ClickZone* z = input::zones.slot(input::kBoxGroup);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->key, c.key);
    EXPECT_EQ(z->extended, c.extended);
    EXPECT_EQ(z->rect, want);
  }
}

}  // namespace
