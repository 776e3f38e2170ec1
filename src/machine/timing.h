#pragma once
// Small machine services: waiting on the BIOS clock, the speaker, interrupt
// vectors through DOS, and three little routines on strings and numbers.
#include <cstdint>

#include "common/counted_string.h"
#include "platform/regs.h"

namespace machine {

void waitTicks(uint16_t n);
void beep(uint16_t divisor, uint16_t ticks);
void getInterruptVector(uint8_t number, platform::FarPtr& handler);
void setInterruptVector(uint8_t number, platform::FarPtr handler);

template <uint8_t N>
void trimSpaces(CountedString<N>& s) {
  uint8_t len = s.size();
  uint8_t first = 0;
  while (first < len && s.chars[first] == ' ') ++first;
  if (first > 0) {
    for (uint8_t i = first; i < len; ++i) s.chars[i - first] = s.chars[i];
    len = uint8_t(len - first);
  }
  while (len > 0 && s.chars[len - 1] == ' ') --len;
  s.length = len;
}

template <uint8_t N>
void fillString(CountedString<N>& s, uint8_t length, uint8_t character) {
  if (length > N) length = N;
  s.length = length;
  for (uint8_t i = 0; i < length; ++i) s.chars[i] = character;
}

inline void subtractIf(uint16_t& value, uint16_t amount, uint8_t condition) {
  if (condition != 0) value = uint16_t(value - amount);
}

}  // namespace machine
