/*
 * Turns typed UTF-8 text into one code page 437 byte, with 0 standing for every text that yields
 * none.
 */
#include "platform/host/sdl/code_page.h"

#include <cstring>

#include "common/code_page.h"

namespace platform::sdl {

uint8_t cp437FromUnicode(char32_t c) {
  const uint8_t b = cp437::fromUnicode(c);
  return b < 0x20 || b == 0x7F ? 0 : b;
}

bool singleCharacter(const char* utf8, char32_t& c) {
  if (!utf8 || !*utf8) return false;
  const std::string_view text(utf8, std::strlen(utf8));
  size_t at = 0;
  // Decoding must stop exactly at the text's end, so a second character makes this false.
  return cp437::nextUtf8(text, at, c) && at == text.size();
}

uint8_t cp437FromText(const char* utf8) {
  char32_t c;
  return singleCharacter(utf8, c) ? cp437FromUnicode(c) : 0;
}

}  // namespace platform::sdl
