#pragma once
// Keys through the keyboard BIOS (int 16h). A key travels as an 8-bit code:
// the character code for a plain key, the scan code for an extended one, with
// lastKeyExtended telling which the most recent key was.
#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace input {

// 1 when the code of the most recent key delivered is a scan code.
extern uint8_t lastKeyExtended;

// A set of byte codes, as the screens test keys against.
using KeySet = std::bitset<256>;
KeySet keySet(std::initializer_list<uint8_t> codes);

// Resets the module to program start.
void initKeyboard();

// True when a keystroke waits; consumes nothing.
bool keyPressed();
// Waits for a key: the character code, or the scan code when that is 0.
uint8_t readKey();
// Reads a key as readKey does when one waits; otherwise false, and neither
// `code` nor lastKeyExtended changes.
bool pollKey(uint8_t& code);
// Discards every waiting keystroke.
void flushKeyboard();
// Whether `code` is in the set that matches lastKeyExtended.
bool keyInSets(const KeySet& extendedSet, const KeySet& plainSet, uint8_t code);

}  // namespace input
