#pragma once
// The documentation viewer (F8): MORVEL.DOC read into lines and shown in the
// 80 x 25 colour text mode, a page of 18 lines under a title row with the
// clock, and a status row whose fields answer mouse clicks.
#include <array>
#include <cstdint>
#include <memory>

namespace textmode {

constexpr uint16_t kMaxDocLines = 511;
constexpr uint8_t kDocLineLength = 67;
constexpr uint8_t kDocPageRows = 18;
constexpr uint8_t kDocFirstRow = 5;
constexpr uint8_t kDocTextColumn = 8;

// Each line a length byte and its characters, allocated at exactly that size.
extern std::array<std::unique_ptr<uint8_t[]>, kMaxDocLines> docLines;
extern uint16_t docLineCount;

// Where the viewer stands: the line on the first page row and the page row
// (1 to 18) of the current line.
struct DocPage {
  uint16_t topLine = 0;
  uint8_t cursorLine = 1;
  bool redrawPage = true;
};

// Program start: no lines held.
void initDocViewer();
// The F8 command: true when the viewer was shown and the caller must redraw
// (the display is then hidden and zone group 0 empty); false, with lastError
// set, when the file could not be read: the caller tells the user.
bool readDocumentation();
void showDocumentation(uint16_t lineCount);
// Writes the 18 lines from page.topLine when page.redrawPage asks for it.
void showDocPage(DocPage& page);
// One extended key of the viewer; other keys leave the page as it is.
void docPageKey(DocPage& page, uint8_t scan, uint16_t lineCount);
// Waits for a key or a click on a status field; lastKeyExtended tells a
// scan code from a character.
uint8_t docKey();
void releaseDocLines();

}  // namespace textmode
