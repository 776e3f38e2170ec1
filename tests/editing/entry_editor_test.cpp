/*
 * Drives the entry editor from its prompt through its dialog with prepared input, then compares
 * the records, the canvas and the click zones. The tests line up keys, clicks and checks first and
 * call editEntry last, because the prepared steps are taken while that call runs. A script must
 * therefore hold a way out, such as Escape, Cancel or Insert. The fixture names record n "Entry
 * n", so a record that was not touched can be told from one that was.
 */
#include "editing/entry_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "application/dispatch.h"
#include "data/entries.h"
#include "graphics/screen_rect.h"
#include "input/events.h"
#include "input/zone_table.h"
#include "support/menu_fixture.h"
#include "support/zone_expectations.h"

namespace {

using menu_test::MenuFixture;

// Make and break codes of the left Shift key: the break code is the make code with bit 7 set, 0x2A
// | 0x80 = 0xAA.
constexpr uint8_t kLeftShiftDown = 0x2A, kLeftShiftUp = 0xAA;
constexpr uint8_t kInsertScan = 0x52;

// A menu has 42 records, a to u and then A to U, and those of menu two follow those of menu one.
// So 'A' is 21 + 1 = 22 with menuOne 1, and 22 + 42 = 64 with menuOne 0.
TEST(RecordOfLetter, LettersCountInTheMenuShown) {
  struct Case {
    uint8_t key, menuOne, record;
  } cases[] = {
      {'a', 1, 1},  {'u', 1, 21}, {'A', 1, 22}, {'U', 1, 42},
      {'a', 0, 43}, {'u', 0, 63}, {'A', 0, 64}, {'U', 0, 84},
  };
  for (const Case& c : cases)
    EXPECT_EQ(data::recordOfLetter(c.key, c.menuOne), c.record)
        << char(c.key) << " menu one " << int(c.menuOne);
}

class EntryEditor : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    for (uint8_t r = 1; r <= 84; ++r) setName(r, "Entry " + std::to_string(r));
    showMenu();
  }
  void typeText(const std::string& text) {
    for (char c : text) typeKey({uint8_t(c), 0});
  }
  // A left click at (x, y) of the glass.
  void clickAt(int x, int y) {
    click(x, y);
    settle();
  }
  std::string name(uint8_t record) { return data::entryTable[record].menuName.str(); }
};

TEST_F(EntryEditor, EscapeAtThePromptLeavesEverythingAsItWas) {
  const std::vector<uint8_t> before = canvas();
  typeKey(menu_test::kEscapeKey);
  editing::editEntry();
  EXPECT_EQ(canvas(), before);
  EXPECT_EQ(input::zones.slot(input::kEditorGroup), nullptr);
  EXPECT_NE(input::zones.slot(0), nullptr);
  EXPECT_EQ(data::entriesChanged, 0);
  EXPECT_EQ(graphics::savedAreas.count, 0);
}

TEST_F(EntryEditor, PromptZonesAreCancelTheEntryButtonsAndTheMenuButton) {
  std::vector<input::ClickZone> prompt;
  // The zones are copied by a step that runs inside editEntry, because the editor's group is empty
  // again once the call returns. The 45 are Cancel, the 42 entry buttons and the two zones that
  // switch menus.
  then([&] { prompt = support::zonesFrom(input::kEditorGroup); });
  typeKey(menu_test::kEscapeKey);
  editing::editEntry();
  ASSERT_EQ(prompt.size(), 45u);
  EXPECT_EQ(prompt[0].key, 0x1B);
  EXPECT_EQ(prompt[0].rect, (Rect{446, 396, 606, 458}));
  for (uint8_t i = 0; i < 42; ++i) {
    EXPECT_EQ(prompt[1 + i].key, input::zones.slot(i)->key) << int(i);
    EXPECT_EQ(prompt[1 + i].rect, input::zones.slot(i)->rect) << int(i);
  }
  EXPECT_EQ(prompt[43].key, ' ');
  EXPECT_EQ(prompt[44].key, '\t');
  EXPECT_EQ(prompt[44].rect, editing::kMenuButtonRect);
}

TEST_F(EntryEditor, DialogZonesAreCancelInsertAndCheck) {
  std::vector<input::ClickZone> dialog;
  typeKey({'b', 0});
  settle();
  then([&] { dialog = support::zonesFrom(input::kEditorGroup); });
  typeKey(menu_test::kEscapeKey);
  editing::editEntry();
  Rect check;
  graphics::labelButtonRect(34, 23, 7, check);
  ASSERT_EQ(dialog.size(), 3u);
  // The extended flag is compared along with the code, since 0x52 and 0x2E without it are the
  // letter R and the full stop.
  EXPECT_EQ((std::pair{dialog[0].key, dialog[0].extended}), (std::pair<uint8_t, uint8_t>{0x1B, 0}));
  EXPECT_EQ((std::pair{dialog[1].key, dialog[1].extended}), (std::pair<uint8_t, uint8_t>{0x52, 1}));
  EXPECT_EQ((std::pair{dialog[2].key, dialog[2].extended}), (std::pair<uint8_t, uint8_t>{0x2E, 1}));
  EXPECT_EQ(dialog[2].rect, check);
  EXPECT_EQ(input::zones.slot(input::kEditorGroup), nullptr);
}

TEST_F(EntryEditor, SwitchingMenusAtThePromptChoosesFromTheOtherMenu) {
  struct Case {
    const char* how;
    std::function<void()> switchMenus;
  } cases[] = {
      {"tab",
       [this] {
         typeKey({'\t', 0x0F});
       }},
      {"space",
       [this] {
         typeKey({' ', 0x39});
       }},
      {"click", [this] { clickAt(110, 440); }},
  };
  // The pass before leaves menu two shown and "Entry 43!" stored, so both are set back first. With
  // menu two shown the letter a means record 43; a choice made from the wrong menu would change
  // record 1 instead.
  for (const Case& c : cases) {
    screens::menuOneActive = 1;
    setName(43, "Entry 43");
    c.switchMenus();
    settle();
    typeKey({'a', 0});
    settle();
    typeKey({0, 0x4F});  // End
    typeText("!");
    typeKey({0, kInsertScan});
    editing::editEntry();
    EXPECT_EQ(screens::menuOneActive, 0) << c.how;
    EXPECT_EQ(name(43), "Entry 43!") << c.how;
    EXPECT_EQ(name(1), "Entry 1") << c.how;
  }
}

TEST_F(EntryEditor, SwitchButtonNamesTheOtherMenuAfterASwitchAtThePrompt) {
  typeKey({'\t', 0x0F});
  settle();
  typeKey(menu_test::kEscapeKey);
  editing::editEntry();
  ASSERT_EQ(screens::menuOneActive, 0);
  EXPECT_TRUE(showsPicture(5, 44, 432, 15));  // "Menu One"
}

TEST_F(EntryEditor, ShiftWithALetterChoosesFromTheLowerHalf) {
  scanCode(kLeftShiftDown);
  settle();
  typeKey({'A', 0x1E});
  settle();
  // Checked while Shift is still held; the key is let go only after this step. Ctrl-Y then empties
  // the name, as "Low" would otherwise be added after "Entry 22".
  then([&] { EXPECT_EQ(input::lowerShown, 1); });
  scanCode(kLeftShiftUp);
  typeKey({0x19, 0});  // Ctrl-Y
  typeText("Low");
  typeKey({0, kInsertScan});
  editing::editEntry();
  EXPECT_EQ(name(22), "Low");
  EXPECT_EQ(name(1), "Entry 1");
  // Shift is up when the editor closes: the upper view again.
  EXPECT_EQ(input::lowerShown, 0);
  EXPECT_EQ(graphics::panY, 0);
}

TEST_F(EntryEditor, EscapeInTheDialogChangesNothing) {
  struct Case {
    const char* how;
    std::function<void()> cancel;
  } cases[] = {
      {"escape", [this] { typeKey(menu_test::kEscapeKey); }},
      {"cancel button", [this] { clickAt(526, 427); }},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> before = canvas();
    clickAt(100, 104);  // entry c of the upper half
    typeText("zzz");
    c.cancel();
    editing::editEntry();
    EXPECT_EQ(name(3), "Entry 3") << c.how;
    EXPECT_EQ(data::entriesChanged, 0) << c.how;
    EXPECT_EQ(canvas(), before) << c.how;
    EXPECT_EQ(graphics::savedAreas.count, 0) << c.how;
  }
}

TEST_F(EntryEditor, InsertStoresAndShowsTheNewName) {
  const std::vector<uint8_t> before = canvas();
  typeKey({'c', 0});
  settle();
  typeKey({0x19, 0});
  typeText("Renamed");
  clickAt(114, 427);  // the Insert button
  editing::editEntry();
  EXPECT_EQ(name(3), "Renamed");
  EXPECT_EQ(data::entriesChanged, 1);
  const std::vector<uint8_t> after = canvas();
  EXPECT_NE(after, before);
  // Draws the names again from the table: if the editor had stored one text and shown another,
  // some pixel would change here.
  screens::drawEntryNames();
  EXPECT_EQ(canvas(), after) << "the names shown are not the entries'";
}

}  // namespace
