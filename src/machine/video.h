#pragma once
// The thin layer over the video BIOS: which adapter is fitted, modes, the text
// cursor, blinking, and the three values the rest of the program reads.
#include <cstdint>

namespace machine {

enum AdapterKind : uint8_t { Monochrome = 0, Cga = 1, Mcga = 2, Ega64K = 3, Ega = 4, Vga = 5 };

extern uint16_t videoSegment;
extern uint8_t textRows;
extern uint8_t textColumns;

void initVideoServices();
void refreshVideoSegment();
void refreshTextGeometry();
uint8_t getVideoMode();
void setVideoMode(uint8_t mode);
void setCursorPosition(uint8_t column, uint8_t row);
uint8_t cursorColumn();
uint8_t cursorRow();
void setBlinking(uint8_t enabled);
uint16_t textCellOffset(uint8_t column, uint8_t row);
bool hasEgaBios();
bool hasVgaDisplayCode();
AdapterKind detectAdapter();
bool isMonochromeDisplay();

}  // namespace machine
