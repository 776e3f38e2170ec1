#pragma once
// The keyboard: the controller's data port 60h and status port 64h, the BIOS
// handler of IRQ 1 (int 09h) that turns set-1 scan codes into BIOS key codes
// in the buffer and keeps the shift flags at 0040:0017, and the keyboard
// services of int 16h.
#include <cstdint>

#include "common/bios_data_layout.h"
#include "platform/pc.h"

namespace platform {

// Keyboard fields of the BIOS data area (segment 0040h).
namespace kbd {
constexpr uint16_t kShiftFlags = bda::kShiftFlags;
constexpr uint16_t kShiftFlags2 = bda::kShiftFlags2;
constexpr uint16_t kAltKeypad = bda::kAltKeypad;
constexpr uint16_t kHead = bda::kKeyboardHead;
constexpr uint16_t kTail = bda::kKeyboardTail;
constexpr uint16_t kBuffer = bda::kKeyboardBuffer;
constexpr uint16_t kBreakFlag = bda::kBreakFlag;
constexpr uint16_t kBufferStart = bda::kKeyboardBufferStart;
constexpr uint16_t kBufferEnd = bda::kKeyboardBufferEnd;
constexpr uint16_t kStatus3 = bda::kKeyboardStatus3;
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
