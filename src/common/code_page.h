#pragma once
// Code page 437, the PC's characters, and Unicode: the one table that the
// keyboard, the launcher's messages, the entries' text form and the
// terminal all go through. Bytes 01h-1Fh and 7Fh are control codes in a
// text and pictures on the screen; the table gives their pictures.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace cp437 {

inline constexpr char16_t kGlyphs[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The character a byte shows on the screen (00h shows as a blank).
constexpr char32_t glyphOf(uint8_t byte) {
  return kGlyphs[byte];
}

// The byte that shows `c`, 0 when the code page has none. Printable ASCII is
// itself; the pictures of 01h-1Fh and 7Fh are found too.
constexpr uint8_t fromUnicode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return uint8_t(c);
  if (c < 0xA0) return 0;
  for (int i = 1; i < 256; ++i) {
    if (kGlyphs[i] == c && (i < 0x20 || i >= 0x7F)) return uint8_t(i);
  }
  return 0;
}

inline void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Reads the character at `at` and moves past it; false, not moving, for a
// malformed, overlong or surrogate sequence or one cut short.
inline bool nextUtf8(std::string_view text, size_t& at, char32_t& c) {
  if (at >= text.size()) return false;
  const auto lead = static_cast<unsigned char>(text[at]);
  int more;
  char32_t least;
  if (lead < 0x80) {
    c = lead;
    more = 0;
    least = 0;
  } else if ((lead & 0xE0) == 0xC0) {
    c = lead & 0x1F;
    more = 1;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    c = lead & 0x0F;
    more = 2;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    c = lead & 0x07;
    more = 3;
    least = 0x10000;
  } else {
    return false;
  }
  if (text.size() - at - 1 < size_t(more)) return false;
  for (int i = 1; i <= more; ++i) {
    const auto next = static_cast<unsigned char>(text[at + size_t(i)]);
    if ((next & 0xC0) != 0x80) return false;
    c = c << 6 | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  at += size_t(more) + 1;
  return true;
}

// A code page 437 text in UTF-8. Bytes below 80h are left as they are: a
// caller that prints the text quotes the control codes its own way.
inline std::string toUtf8(std::string_view bytes) {
  std::string out;
  for (char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    if (u < 0x80) {
      out += b;
    } else {
      appendUtf8(out, glyphOf(u));
    }
  }
  return out;
}

// A UTF-8 text in code page 437: ASCII stays, every other character becomes
// the byte that shows it. False, with the reason, when the text is not UTF-8
// or holds a character the code page lacks.
inline bool fromUtf8(std::string_view text, std::string& out, std::string& problem) {
  out.clear();
  for (size_t at = 0; at < text.size();) {
    char32_t c;
    const size_t start = at;
    if (!nextUtf8(text, at, c)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(text[start]));
      problem = "the byte " + std::string(hex) + "h at column " + std::to_string(start + 1) +
                " is not UTF-8";
      return false;
    }
    if (c < 0x80) {
      out += char(c);
      continue;
    }
    const uint8_t b = fromUnicode(c);
    if (b == 0) {
      char code[12];
      std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
      problem = "the character " + std::string(code) + " at column " + std::to_string(start + 1) +
                " is not in code page 437";
      return false;
    }
    out += char(b);
  }
  return true;
}

}  // namespace cp437
