/*
 * Writes characters and attributes straight into text video memory and leaves scrolling and
 * clearing to the BIOS. Columns and rows count from 1, and a cell is two bytes, character then
 * attribute. openTextWindow can first put the area it will cover on a stack; popTextWindow copies
 * the newest area back and drops it, so windows have to be closed in reverse order of opening.
 */
#include "textmode/text_windows.h"

#include <vector>

#include "machine/cpu.h"
#include "machine/video.h"
#include "textmode/clock.h"

namespace textmode {

uint8_t textWindowCount = 0;
uint8_t savedCursorColumn = 1;
uint8_t savedCursorRow = 1;
uint8_t savedVideoMode = 3;

namespace {

// SavedTextWindow: column, row, width, height, then the cells row by row.
using SavedTextWindow = std::vector<uint8_t>;
// Slot 0 stays unused, so window numbers run from 1 to textWindowCount and 0 means none.
SavedTextWindow textWindows[kMaxTextWindows + 1];

uint16_t cellOffset(uint8_t column, uint8_t row) {
  return machine::textCellOffset(column, row);
}

void copyRows(SavedTextWindow& w, bool toScreen) {
  uint8_t column = w[0], row = w[1], width = w[2], height = w[3];
  size_t at = 4;
  for (uint8_t r = 0; r < height; ++r) {
    uint16_t offset = uint16_t(cellOffset(column, row) + r * machine::textColumns * 2);
    // The counter has 16 bits because a row's bytes, twice the width, can exceed 255.
    for (uint16_t b = 0; b < width * 2; ++b, ++at) {
      uint16_t o = uint16_t(offset + b);
      if (toScreen) {
        machine::pokeB(machine::videoSegment, o, w[at]);
      } else {
        w[at] = machine::peekB(machine::videoSegment, o);
      }
    }
  }
}

}  // namespace

// Belongs at program start: initClock marks the clock as stopped without putting an interrupt
// vector back.
void initTextWindows() {
  for (auto& w : textWindows) w.clear();
  textWindowCount = 0;
  savedCursorColumn = savedCursorRow = 1;
  savedVideoMode = 3;
  initClock();
}

void pushTextWindow(uint8_t column, uint8_t row, uint8_t width, uint8_t height) {
  // The program pushes one window; the stack's limit is kept all the same.
  if (textWindowCount >= kMaxTextWindows) return;
  ++textWindowCount;
  SavedTextWindow& w = textWindows[textWindowCount];
  // Four bytes of position and size, then two for each cell: 12 by 5 cells take 124 bytes.
  w.assign(4 + size_t(width) * height * 2, 0);
  w[0] = column;
  w[1] = row;
  w[2] = width;
  w[3] = height;
  copyRows(w, false);
}

// Repaints the saved cells but keeps them on the stack, so it can be repeated.
void restoreTextWindow(uint8_t number) {
  if (number == 0 || number > textWindowCount) return;
  copyRows(textWindows[number], true);
}

void popTextWindow() {
  if (textWindowCount == 0) return;
  restoreTextWindow(textWindowCount);
  textWindows[textWindowCount].clear();
  --textWindowCount;
}

void writeText(uint8_t column, uint8_t row, uint8_t attribute, const uint8_t* text,
               uint8_t length) {
  uint16_t o = cellOffset(column, row);
  for (uint8_t i = 0; i < length; ++i, o = uint16_t(o + 2)) {
    machine::pokeB(machine::videoSegment, o, text[i]);
    machine::pokeB(machine::videoSegment, uint16_t(o + 1), attribute);
  }
}

void writeTextHighlighted(uint8_t column, uint8_t row, uint8_t attribute, uint8_t highlight,
                          const uint8_t* text, uint8_t length) {
  uint16_t o = cellOffset(column, row);
  for (uint8_t i = 0; i < length; ++i, o = uint16_t(o + 2)) {
    uint8_t a = attribute;
    if (text[i] == '@') {
      // The mark is skipped without moving the screen offset. "@@" writes one highlighted "@", and
      // a lone "@" at the end writes nothing.
      if (++i >= length) break;
      a = highlight;
    }
    machine::pokeB(machine::videoSegment, o, text[i]);
    machine::pokeB(machine::videoSegment, uint16_t(o + 1), a);
  }
}

// Positive lines move the text up, negative ones down, and 0 clears the whole area. Freed rows are
// blanks in the given attribute.
void scrollTextArea(uint8_t column, uint8_t row, uint8_t width, uint8_t height, uint8_t attribute,
                    int8_t lines) {
  machine::Regs r;
  if (lines >= 0) {
    r.setAh(0x06);
    r.setAl(uint8_t(lines));
  } else {
    r.setAh(0x07);
    r.setAl(uint8_t(-lines));
  }
  r.setBh(attribute);
  r.setCh(uint8_t(row - 1));
  r.setCl(uint8_t(column - 1));
  // The BIOS wants the last row itself, counted from 0: row 5 with height 18 gives 4 to 21.
  r.setDh(uint8_t(row + height - 2));
  r.setDl(uint8_t(column + width - 2));
  machine::intr(0x10, r);
}

void setTextAttributes(uint8_t column, uint8_t row, uint8_t width, uint8_t height,
                       uint8_t attribute) {
  for (uint8_t r = 0; r < height; ++r) {
    uint16_t o = uint16_t(cellOffset(column, row) + r * machine::textColumns * 2 + 1);
    for (uint8_t c = 0; c < width; ++c, o = uint16_t(o + 2))
      machine::pokeB(machine::videoSegment, o, attribute);
  }
}

// Darkens attributes and leaves the characters. For 20 by 4 cells at (10, 5) that is columns 30
// and 31 of rows 6 to 9, and columns 12 to 31 of row 9.
void drawTextShadow(uint8_t column, uint8_t row, uint8_t width, uint8_t height, uint8_t attribute) {
  setTextAttributes(uint8_t(column + width), uint8_t(row + 1), 2, height, attribute);
  setTextAttributes(uint8_t(column + 2), uint8_t(row + height), width, 1, attribute);
}

void openTextWindow(uint8_t column, uint8_t row, uint8_t width, uint8_t height,
                    uint8_t fillAttribute, uint8_t shadowAttribute, uint8_t fillCharacter,
                    bool save, bool shadow) {
  // Saved before anything is drawn, and with two more columns and one more row, so that a pop also
  // takes the shadow away.
  if (save) pushTextWindow(column, row, uint8_t(width + 2), uint8_t(height + 1));
  if (shadow) drawTextShadow(column, row, width, height, shadowAttribute);
  for (uint8_t r = 0; r < height; ++r) {
    uint16_t o = uint16_t(cellOffset(column, row) + r * machine::textColumns * 2);
    for (uint8_t c = 0; c < width; ++c, o = uint16_t(o + 2)) {
      machine::pokeB(machine::videoSegment, o, fillCharacter);
      machine::pokeB(machine::videoSegment, uint16_t(o + 1), fillAttribute);
    }
  }
}

// Holds a single position; a second save replaces the first.
void saveTextCursor() {
  savedCursorColumn = machine::cursorColumn();
  savedCursorRow = machine::cursorRow();
}

void restoreTextCursor() {
  machine::setCursorPosition(savedCursorColumn, savedCursorRow);
}

}  // namespace textmode
