/*
 * Checks disk parking at three levels: the bare operation on machines with zero to three disks,
 * the text made from its two counts, and the dialog with its scripted keys and clicks. The first
 * test builds a separate machine for each case and binds it in place of the fixture's for the
 * length of one call. The dialog tests queue a canvas capture ahead of the closing input, so the
 * copy shows the dialog while it is open.
 */
#include "screens/parking.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bios/disks.h"
#include "support/menu_fixture.h"

namespace {

using menu_test::MenuFixture;

class Parking : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    showMenu();
  }
};

TEST_F(Parking, ParksTheFirstTwoDisksTheBiosKnows) {
  struct Case {
    uint8_t disks;
    uint8_t detected, parked;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 2}};
  for (const Case& c : cases) {
    platform::PcConfig config;
    config.disks = c.disks;
    auto image = platform::PcImage::anonymous(config);
    platform::Pc pc(*image, this);
    machine::bindPc(&pc);
    // Neither start value is a valid result, so the case without disks also proves that both
    // outputs are written.
    uint8_t detected = 0xFF, parked = 0xFF;
    screens::parkDisks(detected, parked);
    // The fixture's machine must be bound again within this pass: pc is destroyed at the end of
    // the loop body, and the binding would point to a dead object.
    machine::bindPc(pc_);
    EXPECT_EQ(detected, c.detected) << int(c.disks) << " disks";
    EXPECT_EQ(parked, c.parked) << int(c.disks) << " disks";
    // A parked disk stands on its last cylinder, an untouched one on 0. With three disks, disks 0
    // and 1 are parked and disk 2 stays where it was, though it is counted as detected.
    for (int n = 0; n < 3; ++n)
      EXPECT_EQ(pc.disks().headCylinder(n), n < c.parked ? platform::kDiskCylinders - 1 : 0)
          << int(c.disks) << " disks, disk " << n;
  }
}

TEST_F(Parking, ResultTextNamesBothCounts) {
  struct Case {
    uint8_t detected, parked;
    const char* text;
  } cases[] = {
      {0, 0, "Harddisks Detected: None, Parked: None"},
      {1, 1, "Harddisks Detected: One, Parked: One"},
      {2, 2, "Harddisks Detected: Two, Parked: Two"},
      {6, 2, "Harddisks Detected: Six, Parked: Two"},
      {200, 2, "Harddisks Detected: 200, Parked: Two"},
  };
  // Small counts are spelled out, 0 as "None"; 200 shows that a large one falls back to digits.
  for (const Case& c : cases)
    EXPECT_EQ(screens::parkingResultText(c.detected, c.parked).str(), c.text);
}

TEST_F(Parking, OnlyEscapeClosesAndTheScreenComesBack) {
  const std::vector<uint8_t> before = canvas();
  std::vector<uint8_t> shown;
  capture(shown);
  // None of these may close the dialog. If one did, the first call would return early and leave
  // steps over or out of step with the second call.
  for (uint8_t ch : {'a', '\r', ' '}) typeKey({ch, 0});
  typeExtended(0x44);  // F10
  typeKey(menu_test::kEscapeKey);
  screens::parkHardDisks();
  click(420, 290);  // the button at (335, 257)
  screens::parkHardDisks();
  EXPECT_EQ(stepsLeft(), 0u);
  EXPECT_EQ(at(shown, 130, 114), 0);
  EXPECT_EQ(at(shown, 515, 339), 0);
  EXPECT_TRUE(canvas() == before);
  EXPECT_EQ(input::zones.slot(input::kBoxGroup), nullptr);
  EXPECT_EQ(pc_->disks().headCylinder(0), platform::kDiskCylinders - 1);
}

TEST_F(Parking, DialogStandsLowerInTheLowerView) {
  input::lowerWanted = 1;
  input::syncHalf(true, false);
  std::vector<uint8_t> shown;
  capture(shown);
  typeKey(menu_test::kEscapeKey);
  screens::parkHardDisks();
  // The lower view shifts the dialog down by 285 lines: 114 + 285 = 399 and 339 + 285 = 624.
  EXPECT_EQ(at(shown, 130, 399), 0);
  EXPECT_EQ(at(shown, 515, 624), 0);
  EXPECT_EQ(at(shown, 150, 484), 0);  // the result panel
  EXPECT_EQ(input::lowerShown, 1);
}

}  // namespace
