/*
 * Runs the blank screen and the view of the start-up text under scripted input, and checks what
 * each leaves to its caller. Steps are queued first and played while the called screen polls for
 * input, so each test queues all its keys, clicks and checks before the call. Lambdas among the
 * steps carry what they saw out by reference, and the expectations read it after the call. The
 * blank screen has to give back picture and pointer unchanged, while the text view returns with
 * graphics hidden for the caller to redraw.
 */
#include "screens/blank_and_dos.h"

#include <cstring>
#include <vector>

#include "application/startup.h"
#include "machine/video.h"
#include "pages_fixture.h"
#include "textmode/text_windows.h"

namespace {

constexpr menu_test::KeyStroke kLetterA{'a', 0x1E};

class BlankScreen : public pages_test::PagesFixture {
 protected:
  void SetUp() override {
    PagesFixture::SetUp();
    showMenu();
  }
};

TEST_F(BlankScreen, DarkUntilAKeyOrTheLeftButtonWhichIsThenDiscarded) {
  struct Case {
    const char* name;
    bool byKey;
  } cases[] = {{"letter", true}, {"left click", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> before = canvas();
    uint16_t x0 = 0, y0 = 0;
    graphics::pointer.mouse.readPosition(x0, y0);
    bool darkAfterRightClick = false;
    // The move waits for a keyboard poll with the display dark, so it falls inside the blank
    // screen. That makes the position check at the end meaningful: (500, 60) has to be undone.
    whenReady([this] { return atKeyboardPoll() && !displayShown(); },
              [this] { pc_->mouse().hostMoved(500, 60); });
    // The right button goes down and up before the real closing input. The flag taken after it is
    // true only if the display is still dark, so this button must not end the wait.
    pressRightButton(true);
    settle();
    pressRightButton(false);
    settle();
    then([&] { darkAfterRightClick = !displayShown(); });
    if (c.byKey) {
      typeKey(kLetterA);
    } else {
      click(300, 300);
    }
    settle();
    screens::blankScreen();
    EXPECT_TRUE(darkAfterRightClick);
    EXPECT_TRUE(displayShown());
    // The closing key must be used up here, or the caller would read it as its own next key.
    EXPECT_FALSE(input::keyPressed());
    EXPECT_EQ(canvas(), before);
    uint16_t x = 0, y = 0;
    graphics::pointer.mouse.readPosition(x, y);
    EXPECT_EQ(x, x0);
    EXPECT_EQ(y, y0);
  }
}

TEST_F(BlankScreen, TheLowerViewStaysShown) {
  input::flipHalf(false);
  whenReady([this] { return atKeyboardPoll() && !displayShown(); }, [] {});
  typeKey(kLetterA);
  settle();
  screens::blankScreen();
  EXPECT_EQ(input::lowerShown, 1);
  EXPECT_EQ(vga().displayStartLine(), 280);
}

class DosScreen : public pages_test::PagesFixture {
 protected:
  // What start-up finds and keeps: a text screen with the cursor at (5, 7).
  void SetUp() override {
    // The order counts: text, cursor, mode and window are recorded while mode 3 is up, before mode
    // 0x12 takes over the video memory.
    PagesFixture::SetUp();
    textmode::initTextWindows();
    machine::setVideoMode(3);
    // 2000 cells are 80 x 25, with the character at the even offset and the attribute at the odd
    // one. Letters repeat every 26 cells and attributes every 127, so no two cells are equal and a
    // shifted restore would show.
    for (uint16_t i = 0; i < 2000; ++i) {
      machine::pokeB(0xB800, uint16_t(2 * i), uint8_t('A' + i % 26));
      machine::pokeB(0xB800, uint16_t(2 * i + 1), uint8_t(i % 127 + 1));
    }
    startupText_ = textMemory();
    machine::setCursorPosition(5, 7);
    textmode::saveTextCursor();
    textmode::savedVideoMode = machine::getVideoMode();
    textmode::pushTextWindow(1, 1, 80, 25);
    machine::setVideoMode(0x12);
    graphics::useScreenFont(graphics::resourceBlocks[graphics::kScreenFontBlock], 19);
    showMenu();
  }
  void TearDown() override {
    // The text window state lies outside the fixture object, so the window pushed in SetUp is
    // cleared here for the next test.
    textmode::initTextWindows();
    PagesFixture::TearDown();
  }
  std::vector<uint8_t> textMemory() {
    // Segment 0xB800 times 16 gives the linear address 0xB8000; 4000 bytes hold the whole 80 x 25
    // screen.
    const uint8_t* text = pc_->memory() + 0xB8000;
    return std::vector<uint8_t>(text, text + 4000);
  }

  std::vector<uint8_t> startupText_;
};

TEST_F(DosScreen, ShowsTheStartupTextUntilAClickThenGraphicsAgain) {
  graphics::pointer.mouse.setPosition(222, 111);
  const uint8_t menuColour6 = graphics::menuPalette[6];
  std::vector<std::vector<uint8_t>> shown;
  bool textMode = false;
  uint8_t column = 0, row = 0;
  for (int run = 0; run < 2; ++run) {
    // The menu draws on the text memory's planes while graphics is up: a
    // second F5 must still show the screen of start-up.
    whenReady([this] { return vga().textMode(); },
              [&] {
                shown.push_back(textMemory());
                textMode = vga().textMode();
                column = machine::cursorColumn();
                row = machine::cursorRow();
              });
    // Moving the mouse while the text is up makes the later check for (222, 111) prove a restore,
    // not just an untouched pointer.
    then([this] { pc_->mouse().hostMoved(600, 400); });
    click(400, 300);
    settle();
    EXPECT_TRUE(screens::viewOsScreen());
    showMenu();
  }
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], startupText_);
  EXPECT_EQ(shown[1], startupText_);
  EXPECT_TRUE(textMode);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 7);
  // A window pushed and not popped during either visit would have raised this count.
  EXPECT_EQ(textmode::textWindowCount, 1);

  EXPECT_FALSE(vga().textMode());
  EXPECT_EQ(graphics::currentFontHeight(), 19);
  EXPECT_EQ(graphics::menuPalette[6], menuColour6);
  uint16_t x = 0, y = 0;
  graphics::pointer.mouse.readPosition(x, y);
  EXPECT_EQ(x, 222);
  EXPECT_EQ(y, 111);
}

TEST_F(DosScreen, LeavesGraphicsHiddenAndWithoutZonesForTheCallersRedraw) {
  whenReady([this] { return vga().textMode(); }, [] {});
  typeKey(kLetterA);
  settle();
  EXPECT_TRUE(screens::viewOsScreen());
  EXPECT_FALSE(displayShown());
  EXPECT_TRUE(zonesEmpty());
  EXPECT_FALSE(input::keyPressed());
  // Colour 7 is the face of the menu's buttons, so its absence from the 640 x 480 area shows that
  // the menu was not drawn again.
  EXPECT_FALSE(hasColour(Rect{0, 0, 639, 479}, 7));
}

TEST_F(DosScreen, FromTheLowerViewThePointerComesBackInTheUpperView) {
  graphics::pointer.mouse.setPosition(300, 200);
  input::flipHalf(false);  // the pointer moves to line 480 with the view
  whenReady([this] { return vga().textMode(); }, [] {});
  typeKey(kLetterA);
  settle();
  screens::viewOsScreen();
  EXPECT_EQ(input::lowerShown, 0);
  uint16_t x = 0, y = 0;
  graphics::pointer.mouse.readPosition(x, y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
}

}  // namespace
