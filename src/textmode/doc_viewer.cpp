/*
 * Loads a text file into memory, shows it page by page in colour text mode and then goes back to
 * graphics mode. readDocumentation runs the whole course: it empties docLines, fills them through
 * readDocLines, calls showDocumentation if enough lines came in, and frees them again.
 * showDocumentation loops over showDocPage, which paints when asked, docKey, which waits for a key
 * or click, and docPageKey, which moves the DocPage. Two globals carry results between the steps:
 * lastError for the reading, and input::lastKeyExtended to tell a scan code from a character.
 */
#include "textmode/doc_viewer.h"

#include <cstring>

#include "common/counted_string.h"
#include "data/program_start.h"
#include "graphics/display.h"
#include "graphics/pointer.h"
#include "graphics/resources.h"
#include "graphics/text.h"
#include "input/events.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "input/zone_table.h"
#include "machine/timing.h"
#include "machine/video.h"
#include "runtime/status.h"
#include "runtime/text_file.h"
#include "textmode/clock.h"
#include "textmode/text_windows.h"

namespace textmode {

std::array<std::unique_ptr<uint8_t[]>, kMaxDocLines> docLines;
uint16_t docLineCount = 0;

namespace {

// Has to stay at 18 or more, because docPageKey subtracts kDocPageRows from the line count in
// unsigned arithmetic.
constexpr uint16_t kMinDocLines = 25;
constexpr uint8_t kLastPageRow = kDocFirstRow + kDocPageRows - 1;

// Attributes: black on grey for the page, white on grey for what stands out.
constexpr uint8_t kBarAttribute = 0x70;
constexpr uint8_t kTitleAttribute = 0x7F;
constexpr uint8_t kBadgeAttribute = 0x3F;
constexpr uint8_t kBackdropAttribute = 0x30;
constexpr uint8_t kLineAttribute = 0x78;
constexpr uint8_t kFieldAttribute = 0x7F;
constexpr uint8_t kFlashAttribute = 0x3F;
constexpr uint8_t kShadowAttribute = 0x00;

// The page area that scrolls: columns 6 to 76 of rows 5 to 22.
constexpr uint8_t kPageColumn = 6;
constexpr uint8_t kPageWidth = 71;

using namespace input::keys;

// The status row in three pieces: "@" marks a character in the field colour.
constexpr const char kStatusReturn[] = "@R@E@T@U@R@N  \xB3  @\x18@\x18";
constexpr const char kStatusEnd[] = "\xB3  @\x19@\x19  \xB3";
constexpr const char kStatusLine[] = "@\x18  \xB3  @\x19  \xB3";

// A click on row 25 between `first` and `last` (columns) gives `key`; the
// cells from flashColumn, flashWidth wide, light up for `ticks`.
struct StatusField {
  uint8_t first, last, key, flashColumn, flashWidth, ticks;
};
// Columns 11, 18, 25 and 31 belong to no field, since the pieces put their \xB3 dividers there.
// The flashed cells leave the dividers out as well. Moving a status piece means moving these
// columns with it.
constexpr StatusField kStatusFields[] = {
    {1, 10, kEnter, 2, 8, 2}, {12, 17, kHome, 12, 6, 1}, {19, 24, kEnd, 19, 6, 1},
    {26, 30, kUp, 26, 5, 1},  {32, 36, kDown, 32, 5, 1},
};

void writeChars(uint8_t column, uint8_t row, uint8_t attribute, const char* text) {
  writeText(column, row, attribute, reinterpret_cast<const uint8_t*>(text),
            uint8_t(std::strlen(text)));
}

// The "@" marks take no cell, so columns are counted without them: kStatusReturn fills 13 cells,
// columns 3 to 15.
void writeStatusPiece(uint8_t column, const char* text) {
  writeTextHighlighted(column, 25, kLineAttribute, kFieldAttribute,
                       reinterpret_cast<const uint8_t*>(text), uint8_t(std::strlen(text)));
}

void writeDocLine(uint16_t number, uint8_t row) {
  // A number past the end leaves the row as it is, so the row must have been cleared before.
  if (number >= docLineCount || !docLines[number]) return;
  const uint8_t* line = docLines[number].get();
  writeText(kDocTextColumn, row, kLineAttribute, line + 1, line[0]);
}

void scrollPage(int8_t lines) {
  scrollTextArea(kPageColumn, kDocFirstRow, kPageWidth, kDocPageRows, kBarAttribute, lines);
}

void drawViewerScreen() {
  scrollTextArea(1, 1, 80, 1, kBarAttribute, 0);
  scrollTextArea(1, 25, 80, 1, kBarAttribute, 0);
  writeChars(54, 1, kBadgeAttribute, "  Morvel  ");
  writeChars(3, 1, kTitleAttribute, "Morvel Documentation File");
  writeStatusPiece(3, kStatusReturn);
  writeStatusPiece(18, kStatusEnd);
  writeStatusPiece(28, kStatusLine);
  // Neither window is saved on the window stack, so leaving the viewer needs no pop.
  openTextWindow(1, 2, 80, 23, kBackdropAttribute, kShadowAttribute, 0xB1, false, false);
  openTextWindow(6, 4, 71, 1, kBarAttribute, kShadowAttribute, 0xDF, false, false);
}

// Reads the file into docLines; lastError tells how it went.
void readDocLines() {
  runtime::TextFile file;
  runtime::assign(file, data::programDir.str() + "MORVEL.DOC");
  lastError = runtime::reset(file);
  if (lastError != 0) return;
  CountedString<255> line;
  // Appends at docLineCount, which is why the caller releases the old lines first. Lines after the
  // 511th are left out without an error.
  while (lastError == 0 && !runtime::eof(file) && docLineCount < kMaxDocLines) {
    lastError = runtime::readLn(file, line);
    // Cuts a long line to the text width: 80 characters are stored as the length byte 67 and the
    // first 67 characters, 68 bytes in all.
    const uint8_t length = std::min<uint8_t>(line.size(), kDocLineLength);
    auto copy = std::make_unique<uint8_t[]>(size_t(length) + 1);
    copy[0] = length;
    std::memcpy(copy.get() + 1, line.chars, length);
    docLines[docLineCount] = std::move(copy);
    ++docLineCount;
  }
  runtime::close(file);
}

}  // namespace

void initDocViewer() {
  releaseDocLines();
}

void releaseDocLines() {
  for (auto& line : docLines) line.reset();
  docLineCount = 0;
}

bool readDocumentation() {
  releaseDocLines();
  uint16_t x = 0, y = 0;
  graphics::pointer.mouse.readPosition(x, y);
  readDocLines();
  graphics::pointer.mouse.setPosition(x, y);
  // A file that reads without error but is too short counts as a failure too: 0 becomes 1.
  if (docLineCount < kMinDocLines) lastError = uint16_t(lastError + 1);
  // The count is checked again: an error number that wrapped to 0 must not
  // let a short file into the viewer, whose pages need 18 lines.
  if (lastError == 0 && docLineCount >= kMinDocLines) {
    showDocumentation(docLineCount);
  } else {
    // The caller shows the error box.
    if (lastError == 0) lastError = 1;
  }
  // Comes after showDocumentation, which has moved the pointer to the corner and changed its
  // range.
  graphics::pointer.mouse.setPosition(x, y);
  releaseDocLines();
  return lastError == 0;
}

void showDocumentation(uint16_t lineCount) {
  if (input::lowerShown != 0) input::flipHalf(false);
  input::zones.freeZonesFrom(input::kMainGroup);
  machine::setVideoMode(0x03);
  // Setting a mode reloads the VGA registers, so hiding the display and choosing blinking have to
  // follow it.
  graphics::hideDisplay();
  machine::setBlinking(1);  // attribute bit 7 blinks: the clock's colon
  drawViewerScreen();
  // The driver's text cursor moves in 8 x 8 cells; rows 2 to 25 are its
  // range, starting in the bottom right corner.
  graphics::pointer.mouse.setPosition(640, 200);
  graphics::pointer.mouse.setPointerRange(0, 8, 639, 195);
  graphics::pointer.mouse.setSensitivity(50, 50, 50);
  startClock(69, 1, kTitleAttribute);
  scrollTextArea(5, kDocFirstRow, 72, kDocPageRows, kBarAttribute, 0);
  // Blackens column 5 from row 4 to 22 as the left shadow. The clearing before it also covers
  // column 5, so the two calls cannot change places.
  scrollTextArea(5, 4, 1, kDocPageRows + 1, kShadowAttribute, 0);
  DocPage page;
  page.redrawPage = true;
  graphics::showDisplay();
  uint8_t key = 0;
  do {
    showDocPage(page);
    machine::setCursorPosition(7, uint8_t(page.cursorLine + 4));
    key = docKey();
    if (input::lastKeyExtended == 1) docPageKey(page, key, lineCount);
  } while (!input::keyInSets(input::KeySet(), input::keySet({kEnter, kEscape}), key));
  // The clock hook writes into video memory from the timer interrupt, so it has to be gone before
  // the mode changes.
  stopClock();
  machine::setVideoMode(0x12);
  graphics::hideDisplay();
  input::setPointerRangeForHalf();
  input::flushKeyboard();
  // The mode change has replaced palette and font, so both are loaded again. The display stays
  // hidden until the caller has redrawn.
  graphics::setPaletteRegisters(graphics::menuPalette);
  graphics::pointer.mouse.setSensitivity(80, 80, 75);
  graphics::useScreenFont(graphics::resourceBlocks[graphics::kScreenFontBlock], 19);
}

void showDocPage(DocPage& page) {
  if (!page.redrawPage) return;
  scrollPage(0);
  for (uint8_t i = 0; i < kDocPageRows; ++i)
    writeDocLine(uint16_t(page.topLine + i), uint8_t(kDocFirstRow + i));
  // Dropped here so that a move by one line, which scrolls and writes its own row, does not
  // repaint the page.
  page.redrawPage = false;
}

// Keeps topLine + 18 at or below lineCount and cursorLine within 1 to 18, given at least 18 lines.
// Moves that stay on the page change cursorLine alone; larger jumps set redrawPage and leave the
// painting to showDocPage.
void docPageKey(DocPage& page, uint8_t scan, uint16_t lineCount) {
  switch (scan) {
    case kUp:
      if (page.cursorLine > 1) {
        --page.cursorLine;
      } else if (page.topLine > 0) {
        --page.topLine;
        scrollPage(-1);
        writeDocLine(page.topLine, kDocFirstRow);
      }
      break;
    case kDown:
      if (page.cursorLine < kDocPageRows) {
        // Testing for inequality is enough because topLine cannot pass lineCount - 18.
        ++page.cursorLine;
      } else if (page.topLine + kDocPageRows != lineCount) {
        ++page.topLine;
        scrollPage(1);
        writeDocLine(uint16_t(page.topLine + kDocPageRows - 1), kLastPageRow);
      }
      break;
    case kPageUp:
      if (page.topLine == 0) {
        page.cursorLine = 1;
      } else {
        // Less than a page above: go to the very top. From topLine 22 one key gives 4, the next
        // gives 0 with the cursor on row 1.
        if (page.topLine < kDocPageRows) {
          page.topLine = 0;
          page.cursorLine = 1;
        } else {
          page.topLine = uint16_t(page.topLine - kDocPageRows);
        }
        page.redrawPage = true;
      }
      break;
    case kPageDown:
      if (page.topLine + kDocPageRows >= lineCount) {
        page.cursorLine = kDocPageRows;
      } else {
        // With 40 lines, topLine 0 moves on to 18. From there a full step would need 54 lines, so
        // the page stops at 22 with the cursor on its last row.
        if (page.topLine + 2 * kDocPageRows <= lineCount) {
          page.topLine = uint16_t(page.topLine + kDocPageRows);
        } else {
          page.topLine = uint16_t(lineCount - kDocPageRows);
          page.cursorLine = kDocPageRows;
        }
        page.redrawPage = true;
      }
      break;
    case kHome:
    case kCtrlPageUp:
      page.cursorLine = 1;
      if (page.topLine > 0) {
        page.topLine = 0;
        page.redrawPage = true;
      }
      break;
    case kEnd:
    case kCtrlPageDown:
      page.cursorLine = kDocPageRows;
      if (page.topLine + kDocPageRows < lineCount) {
        page.topLine = uint16_t(lineCount - kDocPageRows);
        page.redrawPage = true;
      }
      break;
    default:
      break;
  }
}

uint8_t docKey() {
  uint8_t key = 0;
  do {
    graphics::pointer.mouse.show();
    while (!input::keyPressed() && !graphics::pointer.mouse.buttonDown(machine::kLeftButton)) {
    }
    graphics::pointer.mouse.hide();
    if (input::keyPressed()) {
      key = input::readKey();
      // In a do loop this jumps to the test at the bottom, so a key of 0 waits again and another
      // one is returned.
      continue;
    }
    uint16_t x = 0, y = 0;
    graphics::pointer.mouse.readPosition(x, y);
    const StatusField* field = nullptr;
    // The pointer counts 8 units a cell from 0: y = 193 is row 25, and x = 100 gives column 13,
    // the Home field.
    if (y / 8 >= 24) {
      const uint16_t column = uint16_t(x / 8 + 1);
      for (const StatusField& f : kStatusFields)
        if (column >= f.first && column <= f.last) field = &f;
    }
    key = field != nullptr ? field->key : 0;
    // Enter is character 13 and the other keys in the table are scan codes above it. A field for
    // Escape, character 27, would be taken for a scan code here.
    input::lastKeyExtended = key > kEnter ? 1 : 0;
    if (field != nullptr) {
      setTextAttributes(field->flashColumn, 25, field->flashWidth, 1, kFlashAttribute);
      machine::waitTicks(field->ticks);
      // The flashed cells hold field characters and blanks, and a blank looks the same in both
      // grey attributes, so one attribute restores them all.
      setTextAttributes(field->flashColumn, 25, field->flashWidth, 1, kFieldAttribute);
    }
  } while (key == 0);
  return key;
}

}  // namespace textmode
