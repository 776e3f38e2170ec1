#pragma once
// Text-mode tools: a stack of saved screen rectangles, direct writing of text
// and attributes into text video memory, BIOS scrolling, filled windows with
// shadows, the saved text cursor, and a clock kept up by a timer hook.
#include <cstdint>

#include "common/counted_string.h"

namespace textmode {

constexpr uint8_t kMaxTextWindows = 25;

extern uint8_t textWindowCount;
extern uint8_t savedCursorColumn;
extern uint8_t savedCursorRow;
// The video mode the program found at start, which it goes back to.
extern uint8_t savedVideoMode;

void initTextWindows();
void pushTextWindow(uint8_t column, uint8_t row, uint8_t width, uint8_t height);
void restoreTextWindow(uint8_t number);
void popTextWindow();
void writeText(uint8_t column, uint8_t row, uint8_t attribute, const uint8_t* text, uint8_t length);
void writeTextHighlighted(uint8_t column, uint8_t row, uint8_t attribute, uint8_t highlight,
                          const uint8_t* text, uint8_t length);
template <uint8_t N>
void writeText(uint8_t column, uint8_t row, uint8_t attribute, const CountedString<N>& s) {
  writeText(column, row, attribute, s.chars, s.size());
}
template <uint8_t N>
void writeTextHighlighted(uint8_t column, uint8_t row, uint8_t attribute, uint8_t highlight,
                          const CountedString<N>& s) {
  writeTextHighlighted(column, row, attribute, highlight, s.chars, s.size());
}
void scrollTextArea(uint8_t column, uint8_t row, uint8_t width, uint8_t height, uint8_t attribute,
                    int8_t lines);
void setTextAttributes(uint8_t column, uint8_t row, uint8_t width, uint8_t height,
                       uint8_t attribute);
void drawTextShadow(uint8_t column, uint8_t row, uint8_t width, uint8_t height, uint8_t attribute);
void openTextWindow(uint8_t column, uint8_t row, uint8_t width, uint8_t height,
                    uint8_t fillAttribute, uint8_t shadowAttribute, uint8_t fillCharacter,
                    bool save, bool shadow);
void saveTextCursor();
void restoreTextCursor();

}  // namespace textmode
