#pragma once
// A text from outside (a script, an import file) made fit to quote in a
// message on a terminal: control and non-ASCII bytes as \xNN, and cut short.
#include <cstdio>
#include <string>
#include <string_view>

#include "common/code_page.h"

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

// One byte of the PC's text: a control code as \xNN, else its character in UTF-8.
inline void appendPcByte(std::string& out, unsigned char c) {
  if (c < 0x20 || c == 0x7F) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
  } else {
    cp437::appendUtf8(out, cp437::glyphOf(c));
  }
}

// A text of the PC (code page 437, as the entries hold it) for a UTF-8
// terminal: its characters in UTF-8, the control codes as \xNN, so that a
// shared menu file cannot retitle or clear the terminal.
inline std::string printableCp437(std::string_view text, size_t most = 200) {
  std::string out;
  size_t shown = 0;
  for (char b : text) {
    if (shown++ >= most) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(b);
    appendPcByte(out, c);
  }
  return out;
}

// A launcher's line, where the PC's text (code page 437) stands beside host
// paths in UTF-8: a whole UTF-8 sequence is taken as the host's, any other
// byte from 80h up as the PC's; control codes as \xNN.
inline std::string printableMixed(std::string_view text, size_t most = 1000) {
  std::string out;
  size_t shown = 0;
  for (size_t at = 0; at < text.size();) {
    if (shown++ >= most) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(text[at]);
    char32_t u;
    size_t next = at;
    if (c >= 0x80 && cp437::nextUtf8(text, next, u)) {
      out.append(text.substr(at, next - at));
      at = next;
      continue;
    }
    appendPcByte(out, c);
    ++at;
  }
  return out;
}
