/*
 * Checks which command each key leads to and what the screen looks like afterwards. SetUp puts
 * recorders in place of the handlers in application::mainCommands; dispatch feeds one code to
 * application::dispatchKey and returns the names recorded. Tests that look at drawing compare
 * canvas pixels, VGA registers and the zone table instead. The recorders share the globals calls,
 * handlerResult and screenEffect, which SetUp resets because they outlive a single test.
 */
#include "application/dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/toggles.h"
#include "runtime/status.h"
#include "support/menu_fixture.h"

namespace {

using menu_test::MenuFixture;

// What the recorders saw, and what the ones with a result answer.
std::vector<std::string> calls;
// Stands for a handler's answer: true lets the dispatcher redraw the menu, or for F2 reports that
// the save worked.
bool handlerResult = false;
// Run by the recorders of full screens: what such a screen leaves behind.
void (*screenEffect)() = nullptr;

// The effect runs before the return, so the dispatcher finds the state a real screen would leave
// when it acts on the result.
bool recordBool(const char* name) {
  calls.push_back(name);
  if (screenEffect != nullptr) screenEffect();
  return handlerResult;
}

class Dispatch : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    calls.clear();
    handlerResult = false;
    screenEffect = nullptr;
    application::MainCommands& c = application::mainCommands;
    c.runEntry = [](uint8_t r) { calls.push_back("runEntry " + std::to_string(r)); };
    c.runShell = [] { calls.push_back("runShell"); };
    c.exitProgram = [] { calls.push_back("exitProgram"); };
    c.saveEntries = [] { return recordBool("saveEntries"); };
    c.reloadEntries = [] { return recordBool("reloadEntries"); };
    c.toggleArrowMouse = [] { calls.push_back("toggleArrowMouse"); };
    c.editEntry = [] { calls.push_back("editEntry"); };
    c.runTaskScreen = [] { calls.push_back("runTaskScreen"); };
    // Page 1 is recorded as the main help and another page as the task help, so a wrong page
    // number shows up in the comparison.
    c.showHelp = [](uint8_t page) {
      return recordBool(page == 1 ? "showHelp main" : "showHelp task");
    };
    c.viewOsScreen = [] { return recordBool("viewOsScreen"); };
    c.blankScreen = [] { calls.push_back("blankScreen"); };
    c.resetPartOfMenu = [] { return recordBool("resetPartOfMenu"); };
    c.readDocumentation = [] { return recordBool("readDocumentation"); };
    c.showAbout = [] { return recordBool("showAbout"); };
    c.parkHardDisks = [] { calls.push_back("parkHardDisks"); };
    showMenu();
  }
  // Sets lastKeyExtended first, since the same number means a character or a scan code depending
  // on it. Calls recorded earlier are dropped, so the result belongs to this one key.
  std::vector<std::string> dispatch(uint8_t extended, uint8_t code) {
    calls.clear();
    input::lastKeyExtended = extended;
    application::dispatchKey(code);
    return calls;
  }
  // Attribute controller register 12h enables the four colour planes; the display counts as shown
  // when all four are on.
  bool displayShown() { return (vga().ac(0x12) & 0x0F) == 0x0F; }
};

using Calls = std::vector<std::string>;

bool sameRange(const machine::PointerRange& a, const machine::PointerRange& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// Small letters a to u stand for records 1 to 21, capitals for 22 to 42, and Menu Two adds 42: H
// is the eighth capital, so 21 + 8 = 29, or 71 on Menu Two. The codes next to both ranges, such as
// v and the backquote, must run nothing.
TEST_F(Dispatch, LettersRunTheRecordsOfTheMenuShown) {
  struct Case {
    uint8_t code;
    const char* menuOne;
    const char* menuTwo;
  } cases[] = {
      {'a', "runEntry 1", "runEntry 43"},
      {'u', "runEntry 21", "runEntry 63"},
      {'A', "runEntry 22", "runEntry 64"},
      {'U', "runEntry 42", "runEntry 84"},
      {'g', "runEntry 7", "runEntry 49"},
      {'H', "runEntry 29", "runEntry 71"},
      {'v', nullptr, nullptr},
      {'V', nullptr, nullptr},
      {'@', nullptr, nullptr},
      {'`', nullptr, nullptr},
      {13, nullptr, nullptr},
  };
  for (uint8_t menuOne : {1, 0}) {
    if (screens::menuOneActive != menuOne) screens::toggleMenu();
    for (const Case& c : cases) {
      const char* want = menuOne ? c.menuOne : c.menuTwo;
      EXPECT_EQ(dispatch(0, c.code), want ? Calls{want} : Calls{})
          << "code " << int(c.code) << " on menu " << (menuOne ? "One" : "Two");
    }
  }
}

TEST_F(Dispatch, MainLoopTakesLettersAndClicksOfTheViewShown) {
  // 0x2A is the make code of the left Shift key and 0xAA its break code.
  scanCode(0x2A);  // Shift held: the lower view
  settle();
  // The same letter that gives record 21 in the upper view has to give 42 here, in the lower one.
  typeKey({'u', 0x16});
  click(300, 220);  // lower view: H, whose button starts at display line 207
  scanCode(0xAA);
  settle();
  typeKey({'a', 0x1E});
  click(100, 30);         // upper view: the button of a
  typeKey({'\t', 0x0F});  // Tab, then a on Menu Two
  typeKey({'a', 0x1E});
  calls.clear();
  // Six inputs give five calls, because Tab switches the menu without calling a recorder.
  for (int i = 0; i < 6; ++i) {
    uint8_t key = 0;
    input::waitForCommand(input::kMainGroup, true, key);
    application::dispatchKey(key);
  }
  EXPECT_EQ(calls,
            (Calls{"runEntry 42", "runEntry 29", "runEntry 1", "runEntry 1", "runEntry 43"}));
}

// Sends scan codes with the extended flag set. Alt-H (35) and F1 (59) share one command, and the
// last rows make sure that codes without a command, or with the value of a letter, call nothing.
TEST_F(Dispatch, ExtendedKeysReachTheirCommands) {
  struct Case {
    uint8_t scan;
    const char* want;
  } cases[] = {
      {18, "editEntry"},
      {20, "runTaskScreen"},
      {30, "toggleArrowMouse"},
      {35, "showHelp main"},
      {59, "showHelp main"},
      {45, "exitProgram"},
      {60, "saveEntries"},
      {61, "reloadEntries"},
      {62, "runShell"},
      {63, "viewOsScreen"},
      {64, "blankScreen"},
      {65, "resetPartOfMenu"},
      {66, "readDocumentation"},
      {67, "showAbout"},
      {68, "parkHardDisks"},
      {0x32, nullptr},  // Alt-M: task screen only
      {0x19, nullptr},  // Alt-P: task screen only
      {'a', nullptr},   // a scan code is never a letter
      {'U', nullptr},
      {9, nullptr},
  };
  handlerResult = true;  // so that F2 opens no box
  for (const Case& c : cases) {
    EXPECT_EQ(dispatch(1, c.scan), c.want ? Calls{c.want} : Calls{}) << "scan " << int(c.scan);
  }
  // Plain codes with the values of those scan codes do nothing.
  for (uint8_t code : {18, 20, 30, 45, 59, 60, 62}) {
    EXPECT_EQ(dispatch(0, code), Calls{}) << "plain " << int(code);
  }
}

TEST_F(Dispatch, TabAndSpaceSwitchMenusAndBack) {
  // Each code is sent twice, there and back, so the second code also starts from Menu One.
  for (uint8_t code : {'\t', ' '}) {
    SCOPED_TRACE(int(code));
    EXPECT_EQ(dispatch(0, code), Calls{});
    EXPECT_EQ(screens::menuOneActive, 0);
    EXPECT_EQ(vga().ac(6), graphics::kMenuTwoColour6);
    EXPECT_TRUE(showsPicture(5, 44, 432, 15));
    dispatch(0, code);
    EXPECT_EQ(screens::menuOneActive, 1);
    EXPECT_EQ(vga().ac(6), graphics::kMenuOneColour6);
    EXPECT_TRUE(showsPicture(6, 41, 432, 15));
    EXPECT_TRUE(displayShown());
  }
}

// Compares the canvas pixel by pixel around a menu switch. Entries 1 and 43 have the same place on
// the two menus, so their different names make sure that some pixels change.
TEST_F(Dispatch, MenuSwitchRepaintsOnlyNamesAndTheSwitchPicture) {
  setName(1, "One first");
  setName(43, "Two first");
  setName(84, "Two last");
  screens::drawEntryNames();
  std::vector<input::ClickZone> copies;
  // Copied by value, because pointers into the table would show its later state and the comparison
  // at the end would prove nothing.
  for (uint8_t i = 0; i < screens::kMainZoneCount; ++i) copies.push_back(*input::zones.slot(i));
  const std::vector<uint8_t> before = canvas();
  screens::toggleMenu();
  const std::vector<uint8_t> after = canvas();

  // Three columns, two halves and seven rows make the 42 name fields of a menu. A field is 160 by
  // 19 pixels, which is 20 characters of 8 pixels.
  auto inNameField = [](int x, int y) {
    for (int k = 0; k < 3; ++k) {
      const int x0 = 8 * (screens::baseColumn(uint8_t(k)) + 2);
      if (x < x0 || x >= x0 + 160) continue;
      for (uint8_t half = 0; half < 2; ++half)
        for (uint8_t p = 0; p < 7; ++p) {
          const int y0 = 19 * (screens::entryRow(half, p) - 1);
          if (y >= y0 && y < y0 + 19) return true;
        }
    }
    return false;
  };
  auto onSwitchFace = [](int x, int y) { return x > 17 && x < 206 && y > 427 && y < 455; };
  int changed = 0;
  for (int y = 0; y < 760; ++y)
    for (int x = 0; x < 640; ++x) {
      if (at(before, x, y) == at(after, x, y)) continue;
      ++changed;
      // Stops at the first pixel outside the permitted areas and names it, instead of reporting
      // thousands.
      ASSERT_TRUE(inNameField(x, y) || onSwitchFace(x, y)) << "(" << x << ", " << y << ")";
    }
  // Without this the test would also pass if the switch painted nothing.
  EXPECT_GT(changed, 0);
  for (uint8_t i = 0; i < screens::kMainZoneCount; ++i) {
    EXPECT_EQ(input::zones.slot(i)->key, copies[i].key);
    EXPECT_EQ(input::zones.slot(i)->rect, copies[i].rect);
  }
}

// Runs each command with both answers. After false nothing may be drawn: the name is missing, the
// display stays hidden and the zones stay empty. After true the names are back and the display is
// on, but the zones return just for commands that redraw the whole screen.
TEST_F(Dispatch, FullScreensLeadToTheirRedraw) {
  // What a full screen leaves: a changed entry, an empty zone table, the
  // display hidden.
  screenEffect = [] {
    data::entryTable[1].menuName = CountedString<20>("Changed");
    input::zones.freeZonesFrom(0);
    graphics::hideDisplay();
  };
  struct Case {
    uint8_t scan;
    bool redrawsScreen;  // else only the names
  } cases[] = {{59, true}, {35, true},  {63, true}, {66, true},
               {67, true}, {61, false}, {65, false}};
  for (const Case& c : cases) {
    for (bool result : {false, true}) {
      SCOPED_TRACE(testing::Message() << "scan " << int(c.scan) << " result " << result);
      // The previous pass left a changed name and perhaps a filled zone table, so each pass starts
      // again from an unnamed entry and a newly drawn menu.
      data::entryTable[1].menuName = CountedString<20>();
      input::zones.freeZonesFrom(0);
      showMenu();
      handlerResult = result;
      dispatch(1, c.scan);
      // The rectangle is the name field of entry 1, 160 by 19 pixels; colour 8 appears there once
      // "Changed" has been drawn.
      EXPECT_EQ(hasColour({40, 19, 199, 37}, 8), result) << "names drawn";
      EXPECT_EQ(displayShown(), result);
      EXPECT_EQ(input::zones.slot(0) != nullptr, result && c.redrawsScreen);
    }
  }
}

TEST_F(Dispatch, FailedSaveShowsTheErrorOfTheSave) {
  lastError = 5;
  // Queued before the dispatch, because the error box waits for a key and dispatchKey would not
  // return without it.
  typeKey(menu_test::kEnterKey);
  dispatch(1, 60);
  ASSERT_EQ(tones().size(), 1u);
  EXPECT_EQ(tones()[0].divisor, 1500);
  EXPECT_EQ(stepsLeft(), 0u);
  handlerResult = true;
  dispatch(1, 60);
  // The count is still 1, so the successful save added no tone.
  EXPECT_EQ(tones().size(), 1u);
}

TEST_F(Dispatch, AltAChangesPointerPictureAndRangeInEitherView) {
  // Puts the real handlers back in place of the recorders from SetUp, since here the effect of the
  // toggle is checked and not the call.
  application::initDispatch();  // the program's own toggle
  struct Case {
    uint8_t lower;
    machine::PointerRange arrow, hand;
  } cases[] = {{0, {3, 4, 615, 456}, {14, 15, 607, 449}},
               {1, {3, 283, 615, 735}, {14, 294, 607, 727}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lower view " << int(c.lower));
    if (input::lowerShown != c.lower) input::flipHalf(false);
    const std::vector<uint8_t> before = canvas();
    dispatch(1, 30);
    EXPECT_EQ(data::settings.arrowMouse, 1);
    EXPECT_EQ(graphics::pointer.pointerImage.data, graphics::resourceBlocks[2]);
    EXPECT_TRUE(sameRange(machine::pointerRange, c.arrow));
    // The second Alt-A brings back the hand, so the next view also starts with arrowMouse at 0.
    dispatch(1, 30);
    EXPECT_EQ(data::settings.arrowMouse, 0);
    EXPECT_EQ(graphics::pointer.pointerImage.data, graphics::resourceBlocks[1]);
    EXPECT_TRUE(sameRange(machine::pointerRange, c.hand));
    EXPECT_TRUE(canvas() == before) << "Alt-A redrew part of the screen";
  }
}

}  // namespace
