#include "platform/host/terminal/charset.h"

#include <cctype>
#include <cstdlib>

namespace platform::term {
namespace {

bool namesUtf8(const char* v) {
  std::string s;
  for (const char* p = v; *p; ++p) {
    if (*p != '-' && *p != '_') s += char(std::tolower(static_cast<unsigned char>(*p)));
  }
  return s.find("utf8") != std::string::npos;
}

}  // namespace

bool localeIsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* v : {lcAll, lcCtype, lang}) {
    if (v && *v) return namesUtf8(v);
  }
  return false;
}

std::string utf8Query() {
  // U+00E9 in two bytes; the report of the cursor's place follows it.
  return "\r\xC3\xA9\033[6n";
}

std::string utf8QueryCleanup() {
  return "\r\033[K";
}

int utf8Answer(const std::string& bytes, std::string& rest) {
  // CSI row ; column R
  size_t at = 0;
  while ((at = bytes.find("\033[", at)) != std::string::npos) {
    size_t i = at + 2;
    int row = 0, col = 0;
    bool digits = false;
    while (i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i])) && row < 10000) {
      row = row * 10 + (bytes[i++] - '0');
      digits = true;
    }
    if (digits && i < bytes.size() && bytes[i] == ';') {
      ++i;
      bool colDigits = false;
      while (i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i])) &&
             col < 10000) {
        col = col * 10 + (bytes[i++] - '0');
        colDigits = true;
      }
      if (colDigits && i < bytes.size() && bytes[i] == 'R') {
        rest = bytes.substr(0, at) + bytes.substr(i + 1);
        return col == 2 ? 1 : 0;
      }
    }
    at += 2;
  }
  rest = bytes;
  return -1;
}

char32_t asciiOf(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return c;
  // Box drawing: the lines that run across, down, or both.
  if (c >= 0x2500 && c <= 0x257F) {
    switch (c) {
      case 0x2500:
      case 0x2550:
        return U'-';
      case 0x2502:
      case 0x2551:
        return U'|';
      default:
        return U'+';
    }
  }
  // Blocks, shades and the like stand for area, not text.
  if ((c >= 0x2580 && c <= 0x259F) || (c >= 0x1FB00 && c <= 0x1FBFF) || c == 0x25A0) return U' ';
  return U'?';
}

}  // namespace platform::term
