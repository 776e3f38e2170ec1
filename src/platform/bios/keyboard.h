#pragma once
// The keyboard: the controller's data port 60h and status port 64h, the BIOS
// handler of IRQ 1 (int 09h) that turns set-1 scan codes into BIOS key codes
// in the buffer and keeps the shift flags at 0040:0017, and the keyboard
// services of int 16h.
#include <cstdint>

#include "platform/pc.h"

namespace platform {

// Keyboard fields of the BIOS data area (segment 0040h).
namespace kbd {
constexpr uint16_t kShiftFlags = 0x17;
constexpr uint16_t kShiftFlags2 =
    0x18;                              // keys held: 0 LCtrl, 1 LAlt, 4 Scroll, 5 Num, 6 Caps, 7 Ins
constexpr uint16_t kAltKeypad = 0x19;  // Alt + keypad digits typed so far
constexpr uint16_t kHead = 0x1A;
constexpr uint16_t kTail = 0x1C;
constexpr uint16_t kBuffer = 0x1E;     // 16 words
constexpr uint16_t kBreakFlag = 0x71;  // bit 7: Ctrl-Break was pressed
constexpr uint16_t kBufferStart = 0x80;
constexpr uint16_t kBufferEnd = 0x82;
constexpr uint16_t kStatus3 = 0x96;  // 1 E0 seen, 2 RCtrl, 3 RAlt, 4 enhanced keyboard
}  // namespace kbd

class Keyboard : public PortDevice {
 public:
  explicit Keyboard(Pc& pc);
  void powerOn();
  // Latches a scan-code byte at port 60h (the host then raises IRQ 1).
  void latch(uint8_t code) {
    data_ = code;
    outputFull_ = true;
  }

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

  void int09(Regs& r);
  void int16(Regs& r);
  // True when the BIOS buffer holds a keystroke.
  bool bufferHasKey();
  // Stores a key code at the buffer's tail; false (and dropped) when full.
  bool storeKey(uint16_t code);
  // The character the host's keyboard layout gives the key about to arrive:
  // the next make code, if it is `scan` (not E0-prefixed), stores `ch` in
  // place of the US character (see layoutKeyCode). Any make code uses the
  // note up, so a note for a key that never came does not linger.
  void setLayoutCharacter(uint8_t scan, uint8_t ch) {
    layoutScan_ = scan;
    layoutChar_ = ch;
    layoutPending_ = true;
  }

 private:
  bool lastCheckEmpty_ = false;    // the last int 16h check found no key
  uint32_t inputAtLastCheck_ = 0;  // the PC's input count after that check
  // A wait for a key is the program's moment of rest (Poll::Keyboard) unless
  // mouse input is still on its way to it (Poll::Mouse).
  Poll waitKind();
  struct Bounds {
    uint16_t start, end;
  };
  Bounds bounds();
  uint16_t next(uint16_t at, Bounds b);
  // The oldest key as the given int 16h family reports it, without removing
  // it; codes the standard family cannot report are removed on the way.
  bool peekKey(bool extended, uint16_t& code);
  void removeKey();
  void flush();
  // Shift, Ctrl, Alt and the lock keys; true when the byte was one of them.
  bool updateModifiers(uint8_t make, bool grey, bool released);
  void ctrlBreak();

  Pc& pc_;
  uint8_t data_ = 0;
  bool outputFull_ = false;
  int pauseBytesLeft_ = 0;
  bool layoutPending_ = false;
  uint8_t layoutScan_ = 0, layoutChar_ = 0;
};

}  // namespace platform
