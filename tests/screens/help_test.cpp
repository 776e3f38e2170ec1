/*
 * Drives the two help pages with queued keys and clicks and tells them apart by the picture found
 * on the screen. showHelp plays the steps while it waits for input and returns when one of them
 * leaves. Noting a page waits until it is completely drawn, so the list of noted pages gives the
 * order in which they were shown. The pointer is parked before each call, because its image could
 * cover pixels that the checks read.
 */
#include "screens/help.h"

#include <vector>

#include "pages_fixture.h"

namespace {

constexpr menu_test::KeyStroke kTabKey{9, 0x0F};

class Help : public pages_test::PagesFixture {
 protected:
  // 1 for the main page, 0 for the task page, by the picture at (185, 47).
  int pageShown() {
    // The title is written over the picture.
    const Rect title{280, 76, 327, 94};
    // Picture pixels of colour 7 count as transparent and are skipped, like those under the title.
    // A half-drawn picture matches neither block and gives -1, which pageUp takes as not ready
    // yet.
    if (showsPictureBeside(20, 185, 47, 7, title)) return screens::kMainHelpPage;
    if (showsPictureBeside(19, 185, 47, 7, title)) return screens::kTaskHelpPage;
    return -1;
  }
  bool pageUp() { return atKeyboardPoll() && displayShown() && pageShown() != -1; }
  void whenPageUp(std::function<void()> act) {
    whenReady([this] { return pageUp(); }, std::move(act));
  }
  void notePage(std::vector<int>& pages) {
    whenPageUp([this, &pages] { pages.push_back(pageShown()); });
  }
};

TEST_F(Help, TabTurnsThePagesFromTheCallersFirstPage) {
  struct Case {
    uint8_t firstPage;
    std::vector<int> pages;
  } cases[] = {
      {screens::kMainHelpPage, {1, 0, 1, 0}},
      {screens::kTaskHelpPage, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.firstPage));
    parkPointer();
    std::vector<int> pages;
    for (int i = 0; i < 3; ++i) {
      // The page is noted before its Tab is typed; the other way round the first page would be
      // gone unseen. Three Tabs and the note after the loop give four entries, such as 1, 0, 1, 0.
      notePage(pages);
      typeKey(kTabKey);
    }
    notePage(pages);
    typeKey(menu_test::kEscapeKey);
    EXPECT_TRUE(screens::showHelp(c.firstPage));
    EXPECT_EQ(pages, c.pages);
    EXPECT_FALSE(displayShown());
    EXPECT_TRUE(zonesEmpty());
  }
}

TEST_F(Help, ButtonsTurnAndLeave) {
  parkPointer();
  std::vector<int> pages;
  notePage(pages);
  click(440, 80);  // TAB
  notePage(pages);
  click(560, 80);  // RETURN: its first zone, Escape
  EXPECT_TRUE(screens::showHelp(screens::kMainHelpPage));
  EXPECT_EQ(pages, (std::vector<int>{1, 0}));
  // No step may be left over: a first click that closed the help would have left the later ones
  // unplayed.
  EXPECT_EQ(stepsLeft(), 0u);
}

TEST_F(Help, EnterLeavesAndNoOtherKeyActs) {
  parkPointer();
  std::vector<int> pages;
  // These keys come before the note. One that closed the help would leave the list empty, and one
  // that turned the page would put 1 in it instead of 0.
  typeKey({'a', 0x1E});
  typeKey({' ', 0x39});
  typeExtended(0x3B);  // F1
  notePage(pages);
  typeKey(menu_test::kEnterKey);
  EXPECT_TRUE(screens::showHelp(screens::kTaskHelpPage));
  EXPECT_EQ(pages, (std::vector<int>{0}));
}

TEST_F(Help, LinesInTheSixteenPixelFontThenTheScreenFontAgain) {
  parkPointer();
  bool heading = false, body = false, emptyLine = false;
  uint16_t heightWhileShown = 0;
  whenPageUp([&] {
    heightWhileShown = graphics::currentFontHeight();
    // Line i stands at y = 16 (i + 9): line 1 a heading, line 2 text, line 4 empty.
    heading = hasColour(Rect{48, 160, 600, 175}, 14);
    body = hasColour(Rect{48, 176, 600, 191}, 8);
    emptyLine = !hasColour(Rect{40, 208, 600, 223}, 8) && !hasColour(Rect{40, 208, 600, 223}, 4);
  });
  typeKey(menu_test::kEscapeKey);
  screens::showHelp(screens::kMainHelpPage);
  EXPECT_TRUE(heading);
  EXPECT_TRUE(body);
  EXPECT_TRUE(emptyLine);
  // The lines stand 16 pixels apart, yet the 19-line screen font is already current again when the
  // page starts waiting for a key.
  EXPECT_EQ(heightWhileShown, 19);
  EXPECT_EQ(graphics::currentFontHeight(), 19);
}

TEST_F(Help, OpenedInTheLowerViewShowsTheUpperView) {
  input::flipHalf(false);
  ASSERT_EQ(input::lowerShown, 1);
  parkPointer();
  // Both start values differ from the expected ones, so the test fails if the queued check never
  // runs.
  int page = -1;
  uint16_t startLine = 1;
  whenPageUp([&] {
    page = pageShown();
    startLine = vga().displayStartLine();
  });
  typeKey(menu_test::kEscapeKey);
  screens::showHelp(screens::kMainHelpPage);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(startLine, 0);
  EXPECT_EQ(input::lowerShown, 0);
}

}  // namespace
