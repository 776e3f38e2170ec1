#pragma once
// The BIOS data area at 0040:0000 as the emulated BIOS keeps it and as the
// video BIOS, the front-ends, the menu program and the launcher read it. The
// fields' offsets within segment 0040h come from this one layout.
#include <cstddef>
#include <cstdint>

namespace bda {

constexpr uint16_t kSegment = 0x0040;
constexpr uint32_t kAddress = uint32_t(kSegment) << 4;

#pragma pack(push, 1)
struct BiosDataArea {
  uint8_t portAddresses[0x10];
  uint16_t equipment;  // bits 4-5: the initial video mode (2 colour 80 columns, 3 mono)
  uint8_t unused12[5];
  uint8_t shiftFlags;
  uint8_t shiftFlags2;  // keys held: 0 LCtrl, 1 LAlt, 4 Scroll, 5 Num, 6 Caps, 7 Ins
  uint8_t altKeypad;    // Alt + keypad digits typed so far
  uint16_t keyboardHead;
  uint16_t keyboardTail;
  uint16_t keyboardBuffer[16];
  uint8_t unused3E[11];
  uint8_t videoMode;
  uint16_t columns;
  uint16_t pageSize;
  uint16_t pageStart;           // of the page shown, in bytes
  uint16_t cursorPositions[8];  // per page: column in the low byte, row in the high
  uint16_t cursorShape;         // end line in the low byte, start line in the high
  uint8_t activePage;
  uint16_t crtcPort;    // 3D4h colour, 3B4h mono
  uint8_t modeControl;  // bit 5: blinking in place of intense backgrounds
  uint8_t colourSelect;
  uint8_t unused67[5];
  uint16_t ticksLow;  // timer ticks since midnight
  uint16_t ticksHigh;
  uint8_t midnight;   // the day rolled over since the last read
  uint8_t breakFlag;  // bit 7: Ctrl-Break was pressed
  uint8_t unused72[2];
  uint8_t diskStatus;  // of the last fixed disk operation
  uint8_t unused75[11];
  uint16_t keyboardBufferStart;
  uint16_t keyboardBufferEnd;
  uint8_t rowsLess1;
  uint16_t charHeight;
  uint8_t egaInfo;  // bit 0 cursor emulation off, bit 7 memory kept at a mode set
  uint8_t egaSwitches;
  uint8_t vgaFlags;  // bit 1 grey scale, bit 3 default palette loading off
  uint8_t unused8A[12];
  uint8_t keyboardStatus3;  // 1 E0 seen, 2 RCtrl, 3 RAlt, 4 enhanced keyboard
};
#pragma pack(pop)

constexpr uint16_t kEquipment = offsetof(BiosDataArea, equipment);
constexpr uint16_t kShiftFlags = offsetof(BiosDataArea, shiftFlags);
constexpr uint16_t kShiftFlags2 = offsetof(BiosDataArea, shiftFlags2);
constexpr uint16_t kAltKeypad = offsetof(BiosDataArea, altKeypad);
constexpr uint16_t kKeyboardHead = offsetof(BiosDataArea, keyboardHead);
constexpr uint16_t kKeyboardTail = offsetof(BiosDataArea, keyboardTail);
constexpr uint16_t kKeyboardBuffer = offsetof(BiosDataArea, keyboardBuffer);
constexpr uint16_t kVideoMode = offsetof(BiosDataArea, videoMode);
constexpr uint16_t kColumns = offsetof(BiosDataArea, columns);
constexpr uint16_t kPageSize = offsetof(BiosDataArea, pageSize);
constexpr uint16_t kPageStart = offsetof(BiosDataArea, pageStart);
constexpr uint16_t kCursorPositions = offsetof(BiosDataArea, cursorPositions);
constexpr uint16_t kCursorShape = offsetof(BiosDataArea, cursorShape);
constexpr uint16_t kActivePage = offsetof(BiosDataArea, activePage);
constexpr uint16_t kCrtcPort = offsetof(BiosDataArea, crtcPort);
constexpr uint16_t kModeControl = offsetof(BiosDataArea, modeControl);
constexpr uint16_t kColourSelect = offsetof(BiosDataArea, colourSelect);
constexpr uint16_t kTicksLow = offsetof(BiosDataArea, ticksLow);
constexpr uint16_t kTicksHigh = offsetof(BiosDataArea, ticksHigh);
constexpr uint16_t kMidnight = offsetof(BiosDataArea, midnight);
constexpr uint16_t kBreakFlag = offsetof(BiosDataArea, breakFlag);
constexpr uint16_t kDiskStatus = offsetof(BiosDataArea, diskStatus);
constexpr uint16_t kKeyboardBufferStart = offsetof(BiosDataArea, keyboardBufferStart);
constexpr uint16_t kKeyboardBufferEnd = offsetof(BiosDataArea, keyboardBufferEnd);
constexpr uint16_t kRowsLess1 = offsetof(BiosDataArea, rowsLess1);
constexpr uint16_t kCharHeight = offsetof(BiosDataArea, charHeight);
constexpr uint16_t kEgaInfo = offsetof(BiosDataArea, egaInfo);
constexpr uint16_t kEgaSwitches = offsetof(BiosDataArea, egaSwitches);
constexpr uint16_t kVgaFlags = offsetof(BiosDataArea, vgaFlags);
constexpr uint16_t kKeyboardStatus3 = offsetof(BiosDataArea, keyboardStatus3);

// The cursor of page p: its column byte, then its row byte.
constexpr uint16_t cursorPosition(unsigned page) {
  return uint16_t(kCursorPositions + 2 * page);
}

static_assert(kEquipment == 0x10 && kShiftFlags == 0x17 && kShiftFlags2 == 0x18 &&
              kAltKeypad == 0x19 && kKeyboardHead == 0x1A && kKeyboardTail == 0x1C &&
              kKeyboardBuffer == 0x1E);
static_assert(kVideoMode == 0x49 && kColumns == 0x4A && kPageSize == 0x4C && kPageStart == 0x4E &&
              kCursorPositions == 0x50 && kCursorShape == 0x60 && kActivePage == 0x62 &&
              kCrtcPort == 0x63 && kModeControl == 0x65 && kColourSelect == 0x66);
static_assert(kTicksLow == 0x6C && kTicksHigh == 0x6E && kMidnight == 0x70 && kBreakFlag == 0x71 &&
              kDiskStatus == 0x74);
static_assert(kKeyboardBufferStart == 0x80 && kKeyboardBufferEnd == 0x82 && kRowsLess1 == 0x84 &&
              kCharHeight == 0x85 && kEgaInfo == 0x87 && kEgaSwitches == 0x88 &&
              kVgaFlags == 0x89 && kKeyboardStatus3 == 0x96);
static_assert(sizeof(BiosDataArea) == 0x97);

}  // namespace bda
