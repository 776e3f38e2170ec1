#include "input/keyboard.h"

#include "input/close_request.h"
#include "machine/cpu.h"

namespace input {

uint8_t lastKeyExtended = 0;

namespace {
bool closeKeyOffered = false;  // the last check found the close request's Escape
}  // namespace

KeySet keySet(std::initializer_list<uint8_t> codes) {
  KeySet s;
  for (uint8_t c : codes) s.set(c);
  return s;
}

void initKeyboard() {
  lastKeyExtended = 0;
  closeKeyOffered = false;
  initCloseRequest();
}

bool keyPressed() {
  // While a close request is answered, Escape waits for every screen that
  // polls the keyboard, before whatever is in the BIOS buffer.
  closeKeyOffered = closeKeyWaits();
  if (closeKeyOffered) return true;
  machine::Regs r;
  r.ax = 0x0100;  // AH=01h: check for keystroke, ZF set when none
  machine::intr(0x16, r);
  return !r.zero;
}

uint8_t readKey() {
  // Keys are read after a check that found one: the offered Escape, or a
  // real key.
  if (closeKeyOffered) {
    closeKeyOffered = false;
    closeKeyRead();
    lastKeyExtended = 0;
    return 27;  // Escape
  }
  machine::Regs r;
  r.ax = 0x0000;  // AH=00h: wait for keystroke, AL character, AH scan code
  machine::intr(0x16, r);
  if (r.al() != 0) {
    lastKeyExtended = 0;
    return r.al();
  }
  lastKeyExtended = 1;
  return r.ah();
}

bool pollKey(uint8_t& code) {
  if (!keyPressed()) return false;
  code = readKey();
  return true;
}

void flushKeyboard() {
  uint8_t code = 0;
  while (pollKey(code)) {
  }
}

bool keyInSets(const KeySet& extendedSet, const KeySet& plainSet, uint8_t code) {
  return lastKeyExtended != 0 ? extendedSet.test(code) : plainSet.test(code);
}

}  // namespace input
