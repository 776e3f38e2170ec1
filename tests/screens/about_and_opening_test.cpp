/*
 * Runs the About and opening screens with scripted keys and clicks and checks what they draw, what
 * closes them and what they leave behind. A screen call returns only once the screen is closed, so
 * each test queues its steps first and then makes the call; the steps look at the display while
 * the screen waits. Results are carried out of the steps in local flags and checked after the
 * call. The two fixtures differ in their start: About begins with the menu shown, Opening with its
 * pictures loaded and the display hidden.
 */
#include <string>
#include <vector>

#include "application/screen_calls.h"
#include "application/startup.h"
#include "data/program_start.h"
#include "pages_fixture.h"
#include "screens/about.h"
#include "screens/opening.h"

namespace {

using menu_test::KeyStroke;

// Ctrl+Enter sends character 0x0A with Enter's scan code 0x1C. It is the key that closes the About
// screen and brings up the question.
constexpr KeyStroke kCtrlEnter{0x0A, 0x1C};

class About : public pages_test::PagesFixture {
 protected:
  void SetUp() override {
    PagesFixture::SetUp();
    data::programDir = CountedString<255>("D:\\");
    // The screen releases its blocks before it waits: keep a copy to compare.
    ASSERT_TRUE(graphics::loadAboutResources());
    for (uint8_t k : {24, 25}) {
      const graphics::RleImage image = graphics::rleImageOfBlock(k);
      // The image points into the loaded block, so its bytes have to be copied before the block is
      // freed.
      copies_[k - 24].assign(image.data, image.data + image.size);
      graphics::freeResourceBlock(k);
    }
    showMenu();
    parkPointer();
  }
  bool showsAboutPicture(uint8_t k, int x, int y, uint8_t transparent) {
    const std::vector<uint8_t>& copy = copies_[k - 24];
    // Compares with the test's own copy, because the resource block may be gone by the time the
    // screen is checked.
    return showsImageBeside(graphics::RleImage{copy.data(), uint16_t(copy.size())}, x, y,
                            transparent);
  }
  // The question is recognised by colour 3 appearing inside its rectangle.
  bool questionShown() { return hasColour(Rect{380, 364, 585, 452}, 3); }
  // True only once the screen is waiting for input with its picture up; checked earlier, a
  // half-drawn screen could pass.
  bool aboutUp() {
    return atKeyboardPoll() && displayShown() && showsAboutPicture(24, 350, 35, 15);
  }

  std::vector<uint8_t> copies_[2];
};

TEST_F(About, TheClosingKeyOrClickDecidesWhetherTheQuestionIsAsked) {
  // What closes the About screen, and then what answers the question.
  struct Step {
    KeyStroke key;
    // A step without a key has scan code 0, which the loop below takes as a click at this point.
    int x = 0, y = 0;  // a click there when key.scan is 0
  };
  const Step kN{{'n', 0x31}}, kY{{'y', 0x15}}, kAsk{kCtrlEnter}, kEnter{menu_test::kEnterKey};
  struct Case {
    const char* name;
    uint8_t before;
    std::vector<Step> steps;
    bool asked;
    // The setting differs from before only where an answer changes it: "n" starts at 1 and ends at
    // 0, while Cancel starts at 1 and stays there.
    uint8_t after;
  } cases[] = {
      {"click", 1, {{{}, 100, 100}}, false, 1},
      {"letter", 0, {kN}, false, 0},
      {"Enter", 1, {kEnter}, false, 1},
      {"y", 0, {kAsk, kY}, true, 1},
      {"Y", 0, {kAsk, {{'Y', 0x15}}}, true, 1},
      {"n", 1, {kAsk, kN}, true, 0},
      {"N", 1, {kAsk, {{'N', 0x31}}}, true, 0},
      {"Escape", 0, {kAsk, {menu_test::kEscapeKey}}, true, 0},
      {"Yes button", 0, {kAsk, {{}, 410, 428}}, true, 1},
      {"No button", 1, {kAsk, {{}, 455, 428}}, true, 0},
      {"Cancel button", 1, {kAsk, {{}, 540, 428}}, true, 1},
      // Enter does not answer; only y, Y, n, N and Escape are registered.
      {"Enter, then n", 1, {kAsk, kEnter, kN}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data::settings.showOpening = c.before;
    bool aboutShown = false, asked = false;
    // Queued ahead of the first step, so the pictures are checked before anything closes the
    // screen.
    whenReady([this] { return aboutUp(); },
              [&] { aboutShown = aboutUp() && showsAboutPicture(25, 35, 20, 7); });
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      if (step.key.scan == 0) {
        click(step.x, step.y);
      } else {
        typeKey(step.key);
      }
      // The question, when asked, waits for its answer from here on.
      if (i == 0)
        whenReady([&] { return atKeyboardPoll() && questionShown(); },
                  [&] { asked = questionShown(); });
    }
    settle();
    EXPECT_TRUE(screens::showAbout());
    EXPECT_TRUE(aboutShown);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(data::settings.showOpening, c.after);
    EXPECT_EQ(graphics::resourceBlocks[24], nullptr);
    EXPECT_EQ(graphics::resourceBlocks[25], nullptr);
    // The screen returns with the display off, so the next case has to show the menu again.
    EXPECT_FALSE(displayShown());
    EXPECT_TRUE(zonesEmpty());
    // The keys that closed the screen and answered the question must not be left for the menu to
    // read.
    EXPECT_FALSE(input::keyPressed());
    // Drops the wait for a question that was not asked, which would otherwise hold up the next
    // case.
    script_.clear();
    showMenu();
    parkPointer();
  }
}

TEST_F(About, FromTheLowerViewItIsDrawnInTheUpperView) {
  input::flipHalf(false);
  parkPointer();
  // Starts at 1, so the 0 expected below can only come from the step that ran while the screen was
  // up.
  uint16_t startLine = 1;
  whenReady([this] { return aboutUp(); }, [&] { startLine = vga().displayStartLine(); });
  typeKey(menu_test::kEnterKey);
  settle();
  EXPECT_TRUE(screens::showAbout());
  EXPECT_EQ(startLine, 0);
  EXPECT_EQ(input::lowerShown, 0);
}

TEST_F(About, WithoutTheResourceFileAnErrorBoxAndTheMenuStays) {
  // A folder that does not exist makes loading the pictures fail.
  data::programDir = CountedString<255>("D:\\NOWHERE\\");
  const std::vector<uint8_t> before = canvas();
  bool boxShown = false;
  // The box is noticed by the canvas differing from the copy taken before; after the key, the
  // canvas must equal that copy again.
  then([&] { boxShown = canvas() != before && displayShown(); });
  typeKey(menu_test::kEnterKey);
  EXPECT_FALSE(application::showAbout());
  EXPECT_TRUE(boxShown);
  EXPECT_EQ(canvas(), before);
  EXPECT_EQ(graphics::resourceBlocks[24], nullptr);
}

class Opening : public pages_test::PagesFixture {
 protected:
  void SetUp() override {
    PagesFixture::SetUp();
    runtime::File file;
    runtime::assign(file, "D:\\MV0192.OVL");
    // A record length of 1 makes the seek below count bytes, as the block offset does.
    ASSERT_EQ(runtime::reset(file, 1, runtime::OpenMode::Read), 0);
    // Loading takes the open file from where this leaves it, at the first of the two opening
    // pictures.
    ASSERT_EQ(runtime::seek(file, graphics::resourceBlockOffset(22)), 0);
    graphics::loadOpeningResources(file);
    runtime::close(file);
    graphics::setPaletteRegisters(graphics::openingPalette);
    // Starts dark, so a test that sees the display on knows the screen turned it on.
    graphics::hideDisplay();
  }
};

TEST_F(Opening, ShowsBothPicturesUntilAKeyThatDoesNotReachTheMenu) {
  bool shown = false;
  whenReady([this] { return displayShown(); },
            [&] {
              shown = displayShown() && showsPicture(22, 40, 35, 15) &&
                      showsPicture(23, 40, 340, 3) && pixel(0, 0) == 15 && pixel(320, 20) == 7;
            });
  typeKey({'a', 0x1E});
  settle();
  screens::showOpeningScreen();
  EXPECT_TRUE(shown);
  // The key that closed the screen has been consumed.
  EXPECT_FALSE(input::keyPressed());
  EXPECT_TRUE(zonesEmpty());
}

TEST_F(Opening, TheRightButtonDoesNotCloseItTheLeftDoes) {
  bool openAfterRight = false;
  // Does nothing but hold the script back until the screen is up, so the button isn't pressed too
  // early.
  whenReady([this] { return displayShown(); }, [] {});
  pressRightButton(true);
  settle();
  // Press and release are separate steps with time between them, so neither of the two is seen to
  // close the screen.
  pressRightButton(false);
  settle();
  then([&] { openAfterRight = displayShown(); });
  click(300, 200);
  settle();
  screens::showOpeningScreen();
  // The step after the right click is reached only while the screen waits.
  EXPECT_TRUE(openAfterRight);
}

}  // namespace
