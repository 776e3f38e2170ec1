#pragma once
// A text from outside (a script, an import file) made fit to quote in a
// message on a terminal: control and non-ASCII bytes as \xNN, and cut short.
#include <cstdio>
#include <string>
#include <string_view>

inline std::string printable(std::string_view text, size_t most = 200) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (out.size() >= most) {
      out += "...";
      break;
    }
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}
