/*
 * Checks the dialog that empties one quarter of the 84 entry records, chosen by the keys 1 to 4.
 * Every record gets a name beforehand, so a cleared one is recognised by its empty name. The
 * answer is queued before resetPartOfMenu is called, which returns true after clearing and false
 * after a cancel. The two outcomes leave the display differently: dark after a reset, so that the
 * caller can draw the names first, and shown with the old picture after a cancel.
 */
#include "screens/reset_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/menu_fixture.h"

namespace {

using menu_test::MenuFixture;

class ResetMenu : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    for (uint8_t r = 1; r <= 84; ++r) setName(r, "Entry " + std::to_string(r));
    showMenu();
  }
  // The low four bits of attribute controller register 0x12 enable the colour planes; the display
  // counts as shown only with all four set.
  bool displayShown() { return (vga().ac(0x12) & 0x0F) == 0x0F; }
  bool named(uint8_t record) { return !data::entryTable[record].menuName.empty(); }
};

TEST_F(ResetMenu, EachKeyClearsItsQuarterWhicheverMenuIsShown) {
  // The first record is 21 (key - 1) + 1: key 3 clears 43 to 63. Keys 2 and 3 are run under both
  // menus, as the quarter must not depend on the one shown.
  struct Case {
    uint8_t key;
    uint8_t menuOne;
    uint8_t first;  // of the 21 records cleared
  } cases[] = {
      {'1', 1, 1}, {'2', 1, 22}, {'3', 1, 43}, {'4', 1, 64}, {'2', 0, 22}, {'3', 0, 43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " menu one " << int(c.menuOne));
    for (uint8_t r = 1; r <= 84; ++r) setName(r, "Entry");
    // The previous pass left the flag at 1, so it is cleared for this case to prove that it is set
    // again.
    data::entriesChanged = 0;
    if (screens::menuOneActive != c.menuOne) screens::toggleMenu();
    typeKey({c.key, 0});
    EXPECT_TRUE(screens::resetPartOfMenu());
    EXPECT_EQ(data::entriesChanged, 1);
    EXPECT_FALSE(displayShown()) << "the caller shows the names first";
    for (uint8_t r = 1; r <= 84; ++r)
      EXPECT_EQ(named(r), r < c.first || r >= c.first + 21) << "record " << int(r);
    EXPECT_EQ(input::zones.slot(input::kBoxGroup), nullptr);
    // This does the caller's part. Left dark, the display would make the check above pass in the
    // next case whatever the dialog did.
    graphics::showDisplay();
  }
}

TEST_F(ResetMenu, EscapeOrCancelChangesNothingAndPutsTheScreenBack) {
  const std::vector<uint8_t> before = canvas();
  typeKey(menu_test::kEscapeKey);
  EXPECT_FALSE(screens::resetPartOfMenu());
  click(400, 300);  // the cancel button at (322, 270)
  EXPECT_FALSE(screens::resetPartOfMenu());
  EXPECT_EQ(stepsLeft(), 0u);
  EXPECT_EQ(data::entriesChanged, 0);
  for (uint8_t r = 1; r <= 84; ++r) EXPECT_TRUE(named(r)) << "record " << int(r);
  EXPECT_TRUE(displayShown());
  EXPECT_TRUE(canvas() == before);
}

TEST_F(ResetMenu, OtherKeysAreIgnored) {
  // '0' and '5' are the digits on either side of the valid range.
  for (uint8_t ch : {'a', '5', '0', '\r', ' '}) typeKey({ch, 0});
  typeExtended(0x3B);  // F1
  typeKey({'4', 0});
  EXPECT_TRUE(screens::resetPartOfMenu());
  EXPECT_EQ(stepsLeft(), 0u);
  // Records 63 and 64 lie on either side of the border between the third and fourth quarters.
  EXPECT_TRUE(named(63));
  EXPECT_FALSE(named(64));
}

TEST_F(ResetMenu, DialogFollowsTheViewShown) {
  struct Case {
    uint8_t lower;
    uint16_t frameTop, buttonTop;
  } cases[] = {{0, 152, 218}, {1, 437, 506}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lower view " << int(c.lower));
    input::lowerWanted = c.lower;
    input::syncHalf(true, false);
    std::vector<uint8_t> shown;
    // The copy has to be queued before Escape, which takes the dialog off the screen.
    capture(shown);
    typeKey(menu_test::kEscapeKey);
    screens::resetPartOfMenu();
    // Outline 0 at the frame's and the first button's upper left corners,
    // light just inside the button.
    EXPECT_EQ(at(shown, 124, c.frameTop), 0);
    EXPECT_EQ(at(shown, 507, c.frameTop + 200), 0);
    EXPECT_EQ(at(shown, 149, c.buttonTop), 0);
    EXPECT_EQ(at(shown, 150, c.buttonTop + 1), 15);
    EXPECT_EQ(at(shown, 226, c.buttonTop + 27), 0);
  }
}

}  // namespace
