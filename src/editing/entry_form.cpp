#include "editing/entry_form.h"

#include <algorithm>
#include <cstring>

#include "data/entries.h"
#include "graphics/drawing.h"
#include "graphics/pointer.h"
#include "graphics/text.h"
#include "input/events.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "input/zone_table.h"
#include "machine/mouse_device.h"
#include "machine/timing.h"
#include "runtime/find.h"

namespace editing {

namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kFieldColumn = 18;
constexpr uint8_t kFieldBackground = 7, kFieldText = 8;
constexpr uint8_t kCursorColour = 8;
constexpr uint8_t kReplace = 0, kXor = 3;

using namespace input::keys;
constexpr uint8_t kFirstPrintable = 0x20;

// The line a field starts as: the text in the field's width, blanks after.
template <uint8_t N>
CountedString<255> fieldLine(const CountedString<N>& text, uint8_t width) {
  CountedString<255> line;
  machine::fillString(line, 255, kBlank);
  // Only the field's width: what lies past it must stay blank, or a Delete
  // would pull a hidden character of a long file name into the field.
  std::memcpy(line.chars, text.chars, std::min(text.size(), width));
  line.length = width;
  return line;
}

// The user has not changed line n since it was loaded from text.
template <uint8_t N>
bool untouched(const EntryForm& form, uint8_t n, const CountedString<N>& text) {
  return form.lines[n].view() == fieldLine(text, fieldWidths[n]).view();
}

void moveToLine(EntryForm& form, uint8_t line) {
  form.currentLine = line;
  form.caretColumn = textEnd(form);
}

void checkFileName(EntryForm& form) {
  // All 57 characters, trailing blanks too: the name look-up ignores them.
  const CountedString<255> name = form.lines[2];
  const bool found = runtime::fileExists(name.view());
  graphics::drawText(43, 23, 7, 4, 4, found ? "File Found" : "Not Found ");
}

void applyExtended(uint8_t entryNumber, EntryForm& form, uint8_t key) {
  switch (key) {
    case kHome:
      form.caretColumn = 1;
      break;
    case kEnd:
      form.caretColumn = textEnd(form);
      break;
    case kDelete:
      shiftLine(form, uint8_t(form.caretColumn + 1), form.caretColumn);
      break;
    case kRight:
      if (textEnd(form) > form.caretColumn) ++form.caretColumn;
      break;
    case kLeft:
      if (form.caretColumn > 1) --form.caretColumn;
      break;
    case kUp:
      moveToLine(form, form.currentLine == 1 ? kFieldCount : uint8_t(form.currentLine - 1));
      break;
    case kDown:
      moveToLine(form, form.currentLine == kFieldCount ? 1 : uint8_t(form.currentLine + 1));
      break;
    case kInsert:
      storeForm(entryNumber, form);
      break;
    case kAltC:
      checkFileName(form);
      break;
    default:
      break;
  }
}

void applyPlain(EntryForm& form, uint8_t key) {
  CountedString<255>& line = form.line();
  const uint8_t width = form.width();
  if (key >= kFirstPrintable) {
    if (form.caretColumn > width) return;
    shiftLine(form, form.caretColumn, uint8_t(form.caretColumn + 1));
    // The field's last character has been pushed out: it is dropped.
    line.at(uint8_t(width + 1)) = kBlank;
    line.at(form.caretColumn) = key;
    ++form.caretColumn;
    return;
  }
  switch (key) {
    case kBackspace:
      if (form.caretColumn > 1) {
        shiftLine(form, form.caretColumn, uint8_t(form.caretColumn - 1));
        --form.caretColumn;
      }
      break;
    case kCtrlY:
      machine::fillString(line, width, kBlank);
      form.caretColumn = 1;
      break;
    case kEnter:
      moveToLine(form, form.currentLine == kFieldCount ? 1 : uint8_t(form.currentLine + 1));
      break;
    default:
      break;  // Escape ends the form; other control characters do nothing
  }
}

}  // namespace

void loadForm(uint8_t entryNumber, EntryForm& form) {
  const data::MenuEntry& entry = data::entryTable[entryNumber];
  form.currentLine = 1;
  machine::fillString(form.lines[0], 255, kBlank);
  form.lines[1] = fieldLine(entry.menuName, fieldWidths[1]);
  form.lines[2] = fieldLine(entry.fileName, fieldWidths[2]);
  form.lines[3] = fieldLine(entry.parameter, fieldWidths[3]);
  form.caretColumn = textEnd(form);
}

void applyFormKey(uint8_t entryNumber, EntryForm& form, uint8_t key) {
  if (input::lastKeyExtended != 0) {
    applyExtended(entryNumber, form, key);
  } else {
    applyPlain(form, key);
  }
}

void storeForm(uint8_t entryNumber, EntryForm& form) {
  data::MenuEntry& entry = data::entryTable[entryNumber];
  // A field the user did not edit keeps the entry's own bytes: storing its
  // line back would cut a file name longer than the field to 57 characters.
  const bool keepName = untouched(form, 1, entry.menuName);
  const bool keepFile = untouched(form, 2, entry.fileName);
  const bool keepParameter = untouched(form, 3, entry.parameter);
  for (uint8_t n = 1; n <= kFieldCount; ++n) machine::trimSpaces(form.lines[n]);
  if (!keepName) entry.menuName = form.lines[1];
  if (!keepFile) entry.fileName = form.lines[2];
  if (!keepParameter) entry.parameter = form.lines[3];
  data::entriesChanged = 1;
}

bool editEntryFields(uint8_t entryNumber, EntryForm& form) {
  static const input::KeySet endExtended = input::keySet({kInsert});
  static const input::KeySet endPlain = input::keySet({kEscape});
  loadForm(entryNumber, form);
  for (uint8_t n = 1; n <= kFieldCount; ++n) drawField(form, n);

  uint8_t key = 0;
  do {
    drawCursor(form, true);
    graphics::showDrawnPointer(graphics::pointer);
    key = 0;
    while (key == 0) {
      if (input::keyPressed()) {
        key = formKey();
      } else if (graphics::pointer.mouse.buttonDown(machine::kLeftButton)) {
        key = input::clickToCommand(input::kEditorGroup, false);
      } else {
        graphics::moveDrawnPointer(graphics::pointer);
      }
    }
    graphics::hideDrawnPointer(graphics::pointer);
    drawCursor(form, false);
    applyFormKey(entryNumber, form, key);
    // After the action: a move to another line draws the line arrived at.
    drawField(form, form.currentLine);
  } while (!input::keyInSets(endExtended, endPlain, key));
  return key == kInsert;
}

void drawField(EntryForm& form, uint8_t line) {
  // A highlight marker takes no cell: padded, the line still paints its
  // whole field and leaves nothing of a longer text behind.
  graphics::drawText(kFieldColumn, uint8_t(17 + line), kFieldBackground, kFieldText, kFieldText,
                     graphics::paddedToCells(form.lines[line].view(), fieldWidths[line]));
}

uint8_t textEnd(EntryForm& form) {
  const CountedString<255>& line = form.line();
  uint8_t p = form.width();
  while (p >= 1 && line.at(p) == kBlank) --p;
  return uint8_t(p + 1);
}

void shiftLine(EntryForm& form, uint8_t from, uint8_t to) {
  const uint8_t count = uint8_t(kShiftEnd - form.caretColumn);
  CountedString<255>& line = form.line();
  std::memmove(&line.at(to), &line.at(from), count);
}

void drawCursor(EntryForm& form, bool on) {
  if (on) {
    // Under the cell the character at the caret is drawn in, which markers
    // before it have moved to the left.
    const uint8_t cell =
        uint8_t(graphics::visibleCells(form.line().view().substr(0, form.caretColumn - 1u)) + 1);
    const uint16_t x = uint16_t(8 * cell + 127);
    const uint16_t y = uint16_t(19 * form.currentLine + 322);
    form.cursorBar = Rect{x, y, uint16_t(x + 8), uint16_t(y + 1)};
  }
  graphics::setDrawOperation(kXor);
  graphics::drawRectOutline(form.cursorBar, kCursorColour);
  graphics::setDrawOperation(kReplace);
}

uint8_t formKey() {
  static const input::KeySet buttonExtended = input::keySet({kAltC, kInsert});
  static const input::KeySet buttonPlain = input::keySet({kEscape});
  uint8_t key = input::readKey();
  if (input::keyInSets(buttonExtended, buttonPlain, key)) {
    graphics::hideDrawnPointer(graphics::pointer);
    input::zones.findByKey(input::lastKeyExtended, key, input::kEditorGroup);
    input::flashZone(key);
    graphics::showDrawnPointer(graphics::pointer);
  }
  return key;
}

}  // namespace editing
