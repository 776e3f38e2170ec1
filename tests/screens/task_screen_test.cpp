/*
 * Runs the task screen from entry to return with queued input and checks which handler each key
 * reaches and what the screen looks like afterwards. The handlers in application::mainCommands are
 * replaced by recorders where a test is about dispatch; the other tests use the handlers as the
 * fixture leaves them. Most comparisons take one capture before a key and one after it, within the
 * same run. Each run needs a final key or click that leaves the screen, as runTaskScreen does not
 * return before that.
 */
#include "screens/task_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/dispatch.h"
#include "application/toggles.h"
#include "runtime/status.h"
#include "support/menu_fixture.h"
#include "support/zone_expectations.h"

namespace {

using menu_test::MenuFixture;
using Calls = std::vector<std::string>;

constexpr uint8_t kAltM = 0x32, kAltA = 0x1E, kAltP = 0x19, kAltX = 0x2D, kF1 = 0x3B;

// What the recorders saw; full-screen recorders wipe the screen and the zone
// table as such a screen leaves them, and report that they ran.
Calls calls;
// The recorders capture nothing, so the result they are to report and the calls they note are kept
// at namespace scope.
bool saveSucceeds = true;

bool wipedScreen(const char* name) {
  calls.push_back(name);
  input::zones.freeZonesFrom(input::kMainGroup);
  // The wipe makes a missing redraw visible: without one, the capture after the key would differ
  // from the one before it.
  graphics::clearScreen(0);
  return true;
}

class TaskScreen : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    showMenu();
    // The drawn pointer comes and goes between polls; it waits in a corner
    // that the comparisons leave out.
    then([this] { pc_->mouse().hostMoved(kPointerX, kPointerY); });
    settle();
  }
  static constexpr int kPointerX = 600, kPointerY = 445;
  // Lines 0 to 479 alike, but for the pointer's corner.
  static ::testing::AssertionResult sameUpperView(const std::vector<uint8_t>& a,
                                                  const std::vector<uint8_t>& b, Rect also = {}) {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        // The pointer's corner starts 24 pixels above and left of its position, at (576, 421), and
        // runs to the edge of the view, which leaves room for the whole pointer image.
        const bool pointer = x >= kPointerX - 24 && y >= kPointerY - 24;
        const bool excused = x >= also.left && x <= also.right && y >= also.top && y <= also.bottom;
        if (!pointer && !excused && at(a, x, y) != at(b, x, y))
          return ::testing::AssertionFailure() << "(" << x << ", " << y << ") changed";
      }
    return ::testing::AssertionSuccess();
  }
  // Every handler but the toggles records its call.
  void recordHandlers() {
    // Loops call this once per case, so calls holds the current case alone.
    calls.clear();
    saveSucceeds = true;
    application::MainCommands& c = application::mainCommands;
    c.runShell = [] { calls.push_back("runShell"); };
    c.exitProgram = [] { calls.push_back("exitProgram"); };
    c.saveEntries = [] {
      calls.push_back("saveEntries");
      // The error number is set on success too. A report must therefore depend on the returned
      // flag and not on lastError.
      lastError = 5;
      return saveSucceeds;
    };
    c.reloadEntries = [] {
      calls.push_back("reloadEntries");
      return true;
    };
    c.showHelp = [](uint8_t page) { return wipedScreen(page == 0 ? "help task" : "help main"); };
    c.viewOsScreen = [] { return wipedScreen("viewOsScreen"); };
    c.blankScreen = [] { calls.push_back("blankScreen"); };
    c.resetPartOfMenu = [] {
      calls.push_back("resetPartOfMenu");
      return false;
    };
    c.readDocumentation = [] { return wipedScreen("readDocumentation"); };
    c.showAbout = [] { return wipedScreen("showAbout"); };
    c.parkHardDisks = [] { calls.push_back("parkHardDisks"); };
  }
  std::vector<uint8_t> upperView() {
    std::vector<uint8_t> all = canvas();
    all.resize(640 * 480);
    return all;
  }
  bool displayShown() { return (vga().ac(0x12) & 0x0F) == 0x0F; }
  // The first pixel inside the outline at the top of option panel j: light
  // for the grooved (off) frame, shadow for the sunken (on) one.
  uint8_t optionRing(uint8_t j) { return pixel(24 + 152 * j + 20, 309); }
};

TEST_F(TaskScreen, RegistersItsSixteenZonesInOrder) {
  // All slots are emptied first, so that the sixteen zones of the task screen start at slot 0,
  // where the comparison begins.
  input::zones.freeZonesFrom(0);
  screens::drawTaskScreen();
  std::vector<input::ClickZone> want = {
      {13, 0, {504, 330, 615, 411}}, {27, 0, {504, 330, 615, 411}}, {kAltX, 1, {}}};
  for (uint8_t i = 0; i < 10; ++i) {
    // Ten tasks stand in two columns of five. Task 7 goes to the right column, x = 373, third row,
    // y = 50 + 38 x 2 = 126.
    const uint16_t x = i < 5 ? 45 : 373;
    const uint16_t y = uint16_t(50 + 38 * (i % 5));
    want.push_back({uint8_t(kF1 + i), 1, {x, y, uint16_t(x + 220), uint16_t(y + 33)}});
  }
  const uint8_t optionKeys[3] = {kAltM, kAltA, kAltP};
  // Each option's zone covers a strip below its picture; panel 2 starts at 24 + 304 = 328 and ends
  // at 470.
  for (uint16_t j = 0; j < 3; ++j)
    want.push_back({optionKeys[j], 1, {uint16_t(24 + 152 * j), 416, uint16_t(166 + 152 * j), 447}});
  ASSERT_EQ(want.size(), screens::kTaskZoneCount);
  EXPECT_TRUE(support::zonesAre(0, want));
  EXPECT_TRUE(displayShown());
  for (uint16_t j = 0; j < 3; ++j) EXPECT_TRUE(showsPicture(uint8_t(7 + j), 29 + 152 * j, 320, 3));
}

// Tasks count from 0 and the digit shown is the last one of task + 1, so task 9 reads F0. The
// marker "@" precedes both characters of the key name.
TEST_F(TaskScreen, LabelsReadF1ToF9ThenF0) {
  struct Case {
    uint8_t task;
    const char* label;
  } cases[] = {
      {0, "@F@1  Help on Tasks"},
      {4, "@F@5  View OS Screen"},
      {8, "@F@9  About Morvel"},
      {9, "@F@0  Park Harddisks"},
  };
  for (const Case& c : cases) EXPECT_EQ(screens::taskLabel(c.task).str(), c.label);
}

TEST_F(TaskScreen, FunctionKeysRunTheirTasksAndFullScreensAreRedrawnOver) {
  struct Case {
    uint8_t scan;
    const char* call;
  } cases[] = {
      {kF1, "help task"},           {kF1 + 1, "saveEntries"},       {kF1 + 2, "reloadEntries"},
      {kF1 + 3, "runShell"},        {kF1 + 4, "viewOsScreen"},      {kF1 + 5, "blankScreen"},
      {kF1 + 6, "resetPartOfMenu"}, {kF1 + 7, "readDocumentation"}, {kF1 + 8, "showAbout"},
      {kF1 + 9, "parkHardDisks"},   {kAltX, "exitProgram"},
  };
  // Every case is a complete visit: key, capture, Enter. The handler must have run exactly once,
  // and the view must look as it did before, whether or not the handler wiped it.
  for (const Case& c : cases) {
    recordHandlers();
    std::vector<uint8_t> before, after;
    capture(before);
    typeExtended(c.scan);
    settle();
    capture(after);
    // With no task screen drawn again, Enter would find no zone and the
    // wait would never end.
    typeKey(menu_test::kEnterKey);
    application::runTaskScreen();
    EXPECT_EQ(calls, Calls{c.call}) << "scan " << int(c.scan);
    EXPECT_EQ(stepsLeft(), 0u) << "scan " << int(c.scan);
    EXPECT_TRUE(sameUpperView(before, after)) << "after scan " << int(c.scan);
    // The flag has to be down again once the screen is left, whichever task ran.
    EXPECT_EQ(screens::taskScreenActive, 0);
  }
}

TEST_F(TaskScreen, FailedSaveIsReportedInAnErrorBox) {
  for (bool succeeds : {true, false}) {
    recordHandlers();
    saveSucceeds = succeeds;
    // The error box is detected by its sound: the count of tones may grow only when the save
    // fails.
    const size_t tonesBefore = tones().size();
    typeExtended(kF1 + 1);
    // A failed save needs one Enter for the box and one to leave. If no box came up, the first
    // Enter would leave and the second would remain in the script.
    if (!succeeds) typeKey(menu_test::kEnterKey);  // closes the box
    typeKey(menu_test::kEnterKey);
    application::runTaskScreen();
    EXPECT_EQ(stepsLeft(), 0u);
    EXPECT_EQ(tones().size() > tonesBefore, !succeeds) << "save succeeds: " << succeeds;
  }
}

TEST_F(TaskScreen, OnlyEnterEscapeAndReturnLeave) {
  recordHandlers();
  // These keys have no zone here and must do nothing. One that left the screen would strand the
  // Enter behind it, and one that ran a task would appear in calls.
  for (uint8_t ch : {'a', ' ', '\t', 'q'}) typeKey({ch, 0});
  typeExtended(0x12);  // Alt-E has no zone here
  typeKey(menu_test::kEnterKey);
  application::runTaskScreen();
  EXPECT_EQ(stepsLeft(), 0u);
  EXPECT_TRUE(calls.empty());

  typeKey(menu_test::kEscapeKey);
  application::runTaskScreen();
  EXPECT_EQ(stepsLeft(), 0u);

  click(560, 370);  // RETURN
  application::runTaskScreen();
  EXPECT_EQ(stepsLeft(), 0u);
  // Back on the menu screen with its own zones.
  EXPECT_EQ(input::zones.slot(screens::kMainZoneCount - 1)->key, 0x1E);
  EXPECT_TRUE(displayShown());
}

TEST_F(TaskScreen, OptionKeysFlipTheirSettingAndFrame) {
  struct Case {
    uint8_t scan;
    uint8_t panel;
    uint8_t data::Settings::*byte;
  } cases[] = {
      {kAltM, 0, &data::Settings::mono},
      {kAltA, 1, &data::Settings::arrowMouse},
      {kAltP, 2, &data::Settings::verify},
  };
  for (const Case& c : cases) {
    const uint8_t was = data::settings.*c.byte;
    std::vector<uint8_t> before, after;
    uint8_t ringBefore = 0, ringAfter = 0;
    // The ring is sampled once before the key and once after the redraw has settled, both within
    // the visit, as the menu covers the panel after leaving.
    then([&] { ringBefore = optionRing(c.panel); });
    capture(before);
    typeExtended(c.scan);
    settle();
    then([&] { ringAfter = optionRing(c.panel); });
    capture(after);
    typeKey(menu_test::kEnterKey);
    application::runTaskScreen();
    EXPECT_EQ(data::settings.*c.byte, 1 - was) << "panel " << int(c.panel);
    // A setting that is on has a sunken frame with shadow 8 just inside the outline; off shows
    // light 15. The expectations follow the value found at the start, so the test does not rely on
    // defaults.
    EXPECT_EQ(ringBefore, was ? 8 : 15) << "panel " << int(c.panel);
    EXPECT_EQ(ringAfter, was ? 15 : 8) << "panel " << int(c.panel);
    // Nothing but the frame of the panel changes.
    const Rect frame{uint16_t(24 + 152 * c.panel), 308, uint16_t(166 + 152 * c.panel), 411};
    EXPECT_TRUE(sameUpperView(before, after, frame)) << "panel " << int(c.panel);
  }
  EXPECT_EQ(graphics::pointer.pointerImage.data, graphics::resourceBlocks[2]);
}

TEST_F(TaskScreen, GreyScaleOffSetsTheModeAgainAndRedrawsTheWholeScreen) {
  // Mono has to be on before the visit, so that Alt-M inside it takes the path that switches it
  // off.
  application::toggleMono();  // on, from the menu screen's point of view
  ASSERT_EQ(data::settings.mono, 1);
  std::vector<uint8_t> before, after;
  capture(before);
  typeExtended(kAltM);
  settle();
  capture(after);
  // The point lies in the strip of panel 2, x 328 to 470 and y 416 to 447. verify turns 0 only if
  // that zone was registered again after the mode was set.
  click(400, 430);  // the zones are back: Alt-P on its button
  typeKey(menu_test::kEnterKey);
  application::runTaskScreen();
  EXPECT_EQ(data::settings.mono, 0);
  EXPECT_EQ(data::settings.verify, 0);
  EXPECT_EQ(stepsLeft(), 0u);
  // Drawn again after the mode set cleared it: the same but for the mono frame.
  EXPECT_FALSE(sameUpperView(before, after));
  EXPECT_TRUE(sameUpperView(before, after, Rect{24, 308, 166, 411}));
}

TEST_F(TaskScreen, DrawnOnTheUpperViewAndLeavesToTheViewAskedFor) {
  for (uint8_t wanted : {0, 1}) {
    // Both passes start from the lower view, so a return to the upper one has to come from the
    // request made during the visit.
    input::lowerWanted = 1;
    input::syncHalf(true, false);
    ASSERT_EQ(input::lowerShown, 1);
    uint16_t panWhileUp = 0xFFFF;
    // This step runs while the task screen is up. It notes the pan and then asks for a view, which
    // must take effect on leaving and not be overwritten by the one shown on entry.
    then([&] {
      panWhileUp = graphics::panY;
      input::lowerWanted = wanted;
    });
    typeKey(menu_test::kEnterKey);
    application::runTaskScreen();
    EXPECT_EQ(panWhileUp, 0);
    EXPECT_EQ(input::lowerShown, wanted);
    // The pan follows the view: 0 for the upper one, 280 for the lower.
    EXPECT_EQ(graphics::panY, wanted * 280);
  }
}

TEST_F(TaskScreen, ResetShowsNothingUntilTheScreenIsLeft) {
  setName(22, "Lower one");
  setName(1, "Upper one");
  std::vector<uint8_t> before, after;
  capture(before);
  typeExtended(kF1 + 6);
  // This answers the reset dialog opened by F7. Key 2 clears records 22 to 42, so record 22 loses
  // its name and record 1 keeps it.
  typeKey({'2', 0x03});
  settle();
  capture(after);
  typeKey(menu_test::kEnterKey);
  application::runTaskScreen();
  // Entry names belong to the menu screen. Drawing them after the reset would spoil the task
  // screen, so the view has to stay as it was until the visit ends.
  EXPECT_TRUE(sameUpperView(before, after));
  EXPECT_TRUE(data::entryTable[22].menuName.empty());
  EXPECT_EQ(data::entryTable[1].menuName.str(), "Upper one");
  EXPECT_EQ(data::entriesChanged, 1);
  EXPECT_TRUE(displayShown());
}

}  // namespace
