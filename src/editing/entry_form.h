#pragma once
// The three text fields of the entry dialog: Menu Name, File Name and
// Parameter, edited as fixed-width lines of blanks and stored back into the
// entry, trimmed, only on Insert.
#include <array>
#include <cstdint>

#include "common/counted_string.h"
#include "common/rect.h"

namespace editing {

constexpr uint8_t kFieldCount = 3;
// Lines 1 to 3. A file name may hold 70 characters but only 57 are edited.
constexpr std::array<uint8_t, kFieldCount + 1> fieldWidths = {0, 20, 57, 30};
// The longest move shiftLine makes ends at position 80.
constexpr uint8_t kShiftEnd = 80;

struct EntryForm {
  uint8_t currentLine = 1;  // 1 Menu Name, 2 File Name, 3 Parameter
  uint8_t caretColumn = 1;  // from 1 to the field width + 1
  Rect cursorBar;           // the cursor last drawn
  // Each line is exactly its field width long; every position past it is blank.
  std::array<CountedString<255>, kFieldCount + 1> lines;  // [0] unused

  CountedString<255>& line() { return lines[currentLine]; }
  uint8_t width() const { return fieldWidths[currentLine]; }
};

// Runs the form on entry `entryNumber` (1 to 84) until Insert or Escape;
// true when Insert stored it.
bool editEntryFields(uint8_t entryNumber, EntryForm& form);

// Fills the lines from the entry and puts the cursor after the name.
void loadForm(uint8_t entryNumber, EntryForm& form);
// One key of the form, plain or extended by lastKeyExtended, with its effect
// on the lines, the cursor position and (Check, Insert) the screen and entry.
void applyFormKey(uint8_t entryNumber, EntryForm& form, uint8_t key);
// Insert: the trimmed lines become the entry's texts.
void storeForm(uint8_t entryNumber, EntryForm& form);

void drawField(EntryForm& form, uint8_t line);
// The position after the last non-blank character of the current line.
uint8_t textEnd(EntryForm& form);
void shiftLine(EntryForm& form, uint8_t from, uint8_t to);
// Drawn in XOR: off draws the stored bar again, which removes it.
void drawCursor(EntryForm& form, bool on);
// One typed key; the keys of the dialog's buttons flash their button.
uint8_t formKey();

}  // namespace editing
