/*
 * Opens the confirm and error boxes over a drawn menu and checks their texts, pixels, answers and
 * clean-up. A box call returns only once the box is answered, so each test first queues its key
 * strokes, clicks, captures and inline checks, which take effect in that order while the box
 * waits. A canvas taken beforehand is then compared with the one left behind, to show that the box
 * put back what it covered. The zone slots, the steps left over and the view position show whether
 * input handling went back to the menu as well.
 */
#include "application/message_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/menu_fixture.h"

namespace {

using menu_test::KeyStroke;
using menu_test::MenuFixture;

// Both corners belong to the box, so it is 361 pixels wide and 187 high. The error box shares the
// upper left corner and ends 30 rows higher.
constexpr Rect kConfirmUpper{140, 163, 500, 349};
constexpr Rect kErrorUpper{140, 163, 500, 319};
// Added to a row of the upper box to get its row in the lower view: the top edge moves from 163 to
// 448.
constexpr int kLowerShift = 285;

// Several numbers share one text, as 2 and 18 do. A number without a text of its own is spelled
// out in decimal, up to the largest 16-bit value, while 0 gives an empty string and so means no
// error.
TEST(ErrorText, TableAndNumbersOutsideIt) {
  struct Case {
    uint16_t number;
    const char* text;
  } cases[] = {
      {0, ""},
      {2, "File(s) not found"},
      {18, "File(s) not found"},
      {3, "Invalid drive or path"},
      {5, "Entrance not allowed"},
      {16, "Attempt to remove current directory"},
      {21, "Drive not ready"},
      {40, "Drive not ready"},
      {37, "File already exists"},
      {80, "File already exists"},
      {38, "Cannot make directory"},
      {82, "Cannot make directory"},
      {83, "Critical error"},
      {150, "Disk is write-protected"},
      {152, "Drive is not ready"},
      {160, "PRN device not ready"},
      {1, "DOS error number 1"},
      {14, "DOS error number 14"},
      {41, "DOS error number 41"},
      {100, "DOS error number 100"},
      {222, "DOS error number 222"},
      {65535, "DOS error number 65535"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(application::errorText(c.number).str(), c.text) << "number " << c.number;
  }
}

// Every test starts with a menu on the screen that has one named entry, so a box has something to
// cover and to restore.
class MessageBoxes : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    setName(1, "Something");
    showMenu();
  }
  // The box as it stands while the program waits in it.
  void captureBox() { capture(during_); }
  uint8_t confirm(uint8_t kind, const char* question) {
    return application::confirmBox(kind, CountedString<255>(question));
  }
  void error(uint16_t number, const char* text) {
    application::errorBox(number, CountedString<255>(text));
  }
  // Compares a at (x, y) with b at (x, y + dy), edges included. The shifted area must still lie on
  // the canvas: with kConfirmUpper and kLowerShift, rows 163 to 349 of a are held against rows 448
  // to 634 of b.
  bool sameArea(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const Rect& r,
                int dy = 0) {
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x)
        if (at(a, x, y) != at(b, x, y + dy)) return false;
    return true;
  }
  // The canvas is 640 by 760 pixels, taller than one view, so a stray change in the half that is
  // not shown is found too.
  bool sameCanvas(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    return sameArea(a, b, Rect{0, 0, 639, 759});
  }
  // Shift stays down afterwards; the caller sends its release, AAh, when the test needs it. A
  // failed ASSERT here leaves only this helper, not the test that called it.
  void lowerView() {
    pc_->keyboardScanCode(0x2A);  // left Shift held
    input::syncHalf(true, false);
    ASSERT_EQ(input::lowerShown, 1);
  }
  // Filled only when the queued capture runs, so it is read after the box call has returned.
  std::vector<uint8_t> during_;
};

// No answer is queued, and the unchanged poll count shows that the Yes came without any wait for
// input.
TEST_F(MessageBoxes, SkippedQuestionDrawsNothing) {
  data::settings.verify = 0;
  const std::vector<uint8_t> before = canvas();
  const long polls = polls_;
  EXPECT_EQ(confirm(application::kAskIfVerifying, "Exit Morvel"), application::answerYes);
  EXPECT_EQ(polls_, polls);
  EXPECT_TRUE(sameCanvas(canvas(), before));
  EXPECT_EQ(input::zones.slot(input::kBoxGroup), nullptr);
}

TEST_F(MessageBoxes, AnswersFromKeysAndClicks) {
  struct Case {
    const char* name;
    std::vector<KeyStroke> keys;
    int clickX, clickY;  // 0: no click
    uint8_t want;
  } cases[] = {
      {"Enter", {menu_test::kEnterKey}, 0, 0, application::answerYes},
      {"y", {{'y', 0x15}}, 0, 0, application::answerYes},
      {"Y", {{'Y', 0x15}}, 0, 0, application::answerYes},
      {"n", {{'n', 0x31}}, 0, 0, application::answerNo},
      {"N", {{'N', 0x31}}, 0, 0, application::answerNo},
      {"Escape", {menu_test::kEscapeKey}, 0, 0, application::answerCancel},
      {"others ignored",
       {{'x', 0x2D}, {'a', 0x1E}, {' ', 0x39}, {'n', 0x31}},
       0,
       0,
       application::answerNo},
      {"Yes button", {}, 166, 281, application::answerYes},
      {"No button", {}, 244, 281, application::answerNo},
      {"Escape button", {}, 400, 298, application::answerCancel},
      {"text panel, then Escape", {menu_test::kEscapeKey}, 300, 200, application::answerCancel},
  };
  // Kind 0 is asked whatever verify says.
  data::settings.verify = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> before = canvas();
    // The click goes in before the keys. In the text panel case the box must therefore pass over
    // the click first and take its answer from the Escape after it.
    if (c.clickX != 0) click(c.clickX, c.clickY);
    for (const KeyStroke& k : c.keys) typeKey(k);
    EXPECT_EQ(confirm(application::kAlwaysAsk, "Save Menu Entries"), c.want);
    // Nothing may be left in the queue: a box that closed too early would leave steps behind, as
    // after the x in the case of the ignored keys.
    EXPECT_EQ(stepsLeft(), 0u);
    EXPECT_TRUE(sameCanvas(canvas(), before));
    EXPECT_EQ(input::zones.slot(input::kBoxGroup), nullptr);
    // The last zone of the main menu is still registered, so closing the box took away its own
    // group and nothing of the menu's.
    EXPECT_NE(input::zones.slot(screens::kMainZoneCount - 1), nullptr);
    EXPECT_EQ(vga().ac(0x12) & 0x0F, 0x0F) << "display shown";
  }
}

TEST_F(MessageBoxes, ConfirmBoxLayout) {
  // Queued ahead of the Escape, so the pixels are looked at while the box is still open.
  then([this] {
    const Rect& b = kConfirmUpper;
    EXPECT_EQ(pixel(b.left, b.top), 0);
    EXPECT_EQ(pixel(b.right, b.bottom), 0);
    EXPECT_EQ(pixel(b.left + 1, b.top + 30), 15);
    EXPECT_EQ(pixel(b.left + 2, b.top + 30), 8);
    EXPECT_EQ(pixel(b.left + 10, b.top + 10), 6);
    EXPECT_EQ(pixel(160, 183), 0);  // text panel outline
    EXPECT_EQ(pixel(480, 216), 0);
    EXPECT_TRUE(hasColour({160, 190, 480, 208}, 4)) << "question in colour 4";
    EXPECT_EQ(pixel(320, 267), 0);  // Escape button
    EXPECT_EQ(pixel(480, 329), 0);
    EXPECT_TRUE(showsPicture(16, 327, 270, 7));
    EXPECT_EQ(pixel(144, 265), 0);  // Yes and No frames
    EXPECT_EQ(pixel(187, 297), 0);
    EXPECT_EQ(pixel(222, 265), 0);
    EXPECT_EQ(pixel(265, 297), 0);
  });
  typeKey(menu_test::kEscapeKey);
  // This kind opens a box only while verify is on, so the test relies on the fixture leaving it
  // on.
  EXPECT_EQ(confirm(application::kAskIfVerifying, "Run Something"), application::answerCancel);
}

TEST_F(MessageBoxes, LowerViewPlacesTheBox285PixelsLowerAndTheViewFollowsAfter) {
  pc_->mouse().hostMoved(600, 20);  // the drawn pointer off the box in both views
  std::vector<uint8_t> upper;
  capture(upper);
  typeKey(menu_test::kEnterKey);
  // The answer does not matter here; the box is opened only to take the picture in the upper view
  // that the lower one is compared with.
  confirm(application::kAlwaysAsk, "Save Menu Entries");

  lowerView();
  const std::vector<uint8_t> before = canvas();
  captureBox();
  scanCode(0xAA);  // Shift let go while the box waits
  settle();
  then([] { EXPECT_EQ(input::lowerShown, 1) << "the view stays while the box waits"; });
  typeKey({'y', 0x15});
  EXPECT_EQ(confirm(application::kAlwaysAsk, "Save Menu Entries"), application::answerYes);
  EXPECT_TRUE(sameArea(upper, during_, kConfirmUpper, kLowerShift));
  EXPECT_EQ(at(during_, 140, 163 + kLowerShift), 0);
  EXPECT_TRUE(sameCanvas(canvas(), before));
  // Shift was let go during the wait, and only now that the box is closed does the view return to
  // the upper half.
  EXPECT_EQ(input::lowerShown, 0);
  EXPECT_EQ(graphics::panY, 0);
}

TEST_F(MessageBoxes, OnTheTaskScreenTheViewStaysWhenTheBoxCloses) {
  screens::taskScreenActive = 1;
  lowerView();
  // Shift is already up before the box opens. On the menu the view would go back to the top after
  // the box; here it must stay at row 280.
  scanCode(0xAA);
  typeKey(menu_test::kEnterKey);
  error(2, "");
  EXPECT_EQ(input::lowerShown, 1);
  EXPECT_EQ(graphics::panY, 280);
}

TEST_F(MessageBoxes, ErrorBoxBeepsAndWaitsForEnterOnly) {
  const std::vector<uint8_t> before = canvas();
  then([this] {
    const Rect& b = kErrorUpper;
    EXPECT_EQ(pixel(b.left, b.top), 0);
    EXPECT_EQ(pixel(b.right, b.bottom), 0);
    EXPECT_EQ(pixel(340, 217), 0);  // Enter button
    EXPECT_EQ(pixel(500 - 1, 279 - 1), 8);
    EXPECT_TRUE(showsPicture(15, 344, 220, 7));
    EXPECT_TRUE(showsPicture(17, 169, 221, 7));
  });
  // None of these may close the box, though the same keys answer a confirm box. Only the Enter
  // queued last ends the call.
  for (KeyStroke k : {menu_test::kEscapeKey, KeyStroke{'y', 0x15}, KeyStroke{'n', 0x31}})
    typeKey(k);
  click(300, 300);  // beside the button
  typeKey(menu_test::kEnterKey);
  error(5, "");
  EXPECT_EQ(stepsLeft(), 0u);
  // One tone for the whole call, so the ignored keys and the click add no beep of their own.
  ASSERT_EQ(tones().size(), 1u);
  EXPECT_EQ(tones()[0].divisor, 1500);
  EXPECT_EQ(tones()[0].ticks, 2u);
  EXPECT_TRUE(sameCanvas(canvas(), before));
  EXPECT_EQ(input::zones.slot(input::kBoxGroup), nullptr);

  // No key is queued this time, so only the button can end the wait.
  click(420, 248);  // on the Enter button
  error(5, "");
  EXPECT_EQ(stepsLeft(), 0u);
}

// Each row draws two boxes and compares them, so the wording is checked without reading letters
// from the screen. A given text wins over the number, as 7 and 0 with the same text look alike,
// and an empty text falls back to the number's. Number 222 is the exception: it shows its own
// message even when a text is given.
TEST_F(MessageBoxes, ErrorBoxTextsMatchTheirEquivalents) {
  struct Case {
    uint16_t number;
    const char* text;
    uint16_t sameAsNumber;
    const char* sameAsText;
  } cases[] = {
      {222, "Filename not specified", 0, "Morvel data damaged"},
      {222, "", 0, "Morvel data damaged"},
      {18, "", 2, ""},
      {14, "", 0, "DOS error number 14"},
      {100, "", 0, "DOS error number 100"},
      {0, "Invalid file name", 7, "Invalid file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.number << " \"" << c.text << "\"");
    std::vector<uint8_t> shown, expected;
    capture(shown);
    typeKey(menu_test::kEnterKey);
    error(c.number, c.text);
    capture(expected);
    typeKey(menu_test::kEnterKey);
    error(c.sameAsNumber, c.sameAsText);
    EXPECT_TRUE(sameArea(shown, expected, kErrorUpper));
  }
}

TEST_F(MessageBoxes, EmptyErrorShowsAnEmptyPanel) {
  captureBox();
  typeKey(menu_test::kEnterKey);
  error(0, "");
  // The inside of the text panel must be plain colour 7 throughout; a single pixel of a letter
  // would fail.
  for (int y = 186; y <= 213; ++y)
    for (int x = 163; x <= 477; ++x) ASSERT_EQ(at(during_, x, y), 7) << x << ", " << y;
}

}  // namespace
