/*
 * Drives the input wait loop with scripted keys, Shift codes and mouse actions, and checks which
 * command comes out and which half of the screen is shown. A test first queues its steps, then
 * calls wait, which runs them as the loop polls; what has to be seen midway is recorded by steps
 * of its own. Scripts that should choose nothing by mouse end with a typed 'v', which a key zone
 * carries, so that the wait can return.
 */
#include "input/events.h"

#include <gtest/gtest.h>

#include "data/settings.h"
#include "input_fixture.h"

namespace {

using input_test::InputFixture;
using input_test::Point;

class Events : public InputFixture {
 protected:
  // The base class comes first because it boots the PC and sets up the zone table that is filled
  // here. The settings are global, so they are put back to their defaults for each test.
  void SetUp() override {
    InputFixture::SetUp();
    data::settings = data::Settings{};
    input::zones.addZone(Rect{20, 20, 180, 60}, 0, 'a', 0);
    input::zones.addZone(Rect{20, 300, 180, 340}, 0, 'A', 0);
    input::zones.addKeyZone(0, 'v', 0);
    // 0x41 is also the code of 'A'; the leading 1 marks it as an extended key and keeps the two
    // apart.
    input::zones.addKeyZone(1, 0x41, 0);  // F7
    input::installInputHooks();
  }
  // Records the display start once the wait loop has had a few polls to
  // follow what the script just did.
  void sample() {
    // Each empty step uses up one idle poll, which gives the loop its rounds before panY is read.
    for (int i = 0; i < 4; ++i) then([] {});
    then([this] { panSeen_.push_back(graphics::panY); });
  }
  std::vector<uint16_t> panSeen_;
};

TEST_F(Events, ShiftFlipsTheViewAndMovesThePointerOnlyWhenFollowed) {
  for (bool follow : {true, false}) {
    SCOPED_TRACE(follow ? "followShift" : "not followed");
    // Both rounds run in one fixture, so what the first recorded has to go before the second.
    positionsSet_.clear();
    panSeen_.clear();
    moveTo(100, 200);
    scanCode(0x2A);  // left Shift down
    sample();
    scanCode(0xAA);
    sample();
    typeKey('v', 0x2F);
    EXPECT_EQ(wait(0, follow), 'v');
    if (follow) {
      EXPECT_EQ(panSeen_, (std::vector<uint16_t>{280, 0}));
      // The pointer keeps its place on the glass: the view moves down 280 lines, so y goes from
      // 200 to 480, and back to 200 when Shift is released.
      EXPECT_EQ(positionsSet_, (std::vector<Point>{{100, 480}, {100, 200}}));
    } else {
      EXPECT_EQ(panSeen_, (std::vector<uint16_t>{0, 0}));
      EXPECT_TRUE(positionsSet_.empty());
    }
    EXPECT_EQ(input::lowerShown, 0);
  }
}

TEST_F(Events, RightButtonHeldKeepsTheLowerViewThroughShift) {
  std::vector<uint8_t> wanted;
  // Read inside a step, because the script runs only during wait; a plain read here would see the
  // value from before it.
  auto flags = [&] { then([&] { wanted.push_back(input::lowerWanted); }); };
  button(1, true);
  sample();
  flags();
  scanCode(0x36);  // right Shift down
  // Shift goes down and up while the right button is still held. Its release must not bring the
  // upper view back, hence the second 1 in the expected values.
  scanCode(0xB6);
  sample();
  flags();
  button(1, false);
  sample();
  flags();
  typeKey('v', 0x2F);
  EXPECT_EQ(wait(0, true), 'v');
  EXPECT_EQ(panSeen_, (std::vector<uint16_t>{280, 280, 0}));
  EXPECT_EQ(wanted, (std::vector<uint8_t>{1, 1, 0}));
  EXPECT_EQ(input::rightButtonHeld, 0);
  EXPECT_EQ(input::shiftHeld, 0);
}

TEST_F(Events, HooksTakeTheStateAtInstallAndGiveTheVectorBack) {
  // SetUp has already installed the hooks, so they are removed before the state they should pick
  // up is changed.
  input::removeInputHooks();
  EXPECT_EQ(eventMask_, 0);
  EXPECT_EQ(pc_->vector(0x09), input::savedKeyboardVector);
  // Bit 0 of the BIOS flag byte at 0040:0017 is the right Shift, here held before the hooks go in.
  pc_->poke8(0x0040, 0x0017, 0x01);
  buttons_ = 0;
  input::installInputHooks();
  // 08h and 10h together: the right button's press and release.
  EXPECT_EQ(eventMask_, 0x18);
  EXPECT_EQ(input::shiftHeld, 1);
  EXPECT_EQ(input::lowerWanted, 1);
  // The hook lets the previous handler see every key.
  const int before = biosInt09Calls_;
  pc_->keyboardScanCode(0xB6);
  EXPECT_EQ(biosInt09Calls_, before + 1);
  EXPECT_EQ(input::lowerWanted, 0);
}

TEST_F(Events, LetterCaseFollowsTheViewShown) {
  // A and U take the case of the view, small in the upper and capital in the lower, while V keeps
  // the case it was typed in.
  struct Case {
    uint8_t key, extended, lower, want;
  } cases[] = {
      {'A', 0, 0, 'a'},   {'a', 0, 0, 'a'},   {'a', 0, 1, 'A'}, {'A', 0, 1, 'A'},
      {'u', 0, 1, 'U'},   {'U', 0, 0, 'u'},   {'v', 0, 1, 'v'}, {'V', 0, 0, 'V'},
      {0x41, 1, 0, 0x41}, {0x61, 1, 1, 0x61},  // scan codes keep their value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(input::applyLetterCase(c.key, c.extended, c.lower), c.want)
        << "key " << int(c.key) << " extended " << int(c.extended) << " lower " << int(c.lower);
  }
}

TEST_F(Events, TypedKeysAreLookedUpInTheViewShown) {
  typeKey('A', 0x1E);  // upper view: becomes "a"
  EXPECT_EQ(wait(0, true), 'a');
  EXPECT_EQ(input::lastKeyExtended, 0);
  // The lower view is shown from here on, so the 'a' typed last comes out as 'A'.
  input::flipHalf(false);
  typeKey('x', 0x2D);  // carried by no zone: swallowed
  typeKey(0, 0x41);    // F7
  EXPECT_EQ(wait(0, false), 0x41);
  EXPECT_EQ(input::lastKeyExtended, 1);
  typeKey('a', 0x1E);
  EXPECT_EQ(wait(0, false), 'A');
}

TEST_F(Events, ClickChoosesOnlyWhenReleasedOnThePressedZone) {
  // Pressed, dragged off and back on, released on the button.
  moveTo(50, 40);
  button(0, true);
  // x = 300 is past the zone's right edge at 180; the next move goes back inside before the
  // release.
  moveTo(300, 40);
  moveTo(60, 41);
  button(0, false);
  EXPECT_EQ(wait(0, false), 'a');
  EXPECT_EQ(input::lastKeyExtended, 0);
  // Released off it: nothing, and the wait goes on to the typed key.
  moveTo(50, 40);
  button(0, true);
  moveTo(300, 40);
  button(0, false);
  typeKey('v', 0x2F);
  EXPECT_EQ(wait(0, false), 'v');
}

TEST_F(Events, ClickOnTheBorderOrOutsideChoosesNothing) {
  moveTo(20, 40);  // the left edge
  button(0, true);
  button(0, false);
  moveTo(400, 400);
  button(0, true);
  button(0, false);
  typeKey('v', 0x2F);
  EXPECT_EQ(wait(0, false), 'v');
}

}  // namespace
