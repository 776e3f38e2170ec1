/*
 * Translates between key names, text and set-1 scan codes in both directions, from one set of
 * constant tables. A name goes through findKey to a make code and through transition to the bytes
 * of one event; keyStroke and typedText string such events together, while keyNameOf and
 * usCharacter search the tables backwards. The two that build sequences collect into a local list
 * and append it at the end, so a failure leaves `out` as it was.
 */
#include "platform/host/headless/key_names.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/code_page.h"

namespace platform {
namespace {

struct KeyName {
  const char* name;
  uint8_t code;   // set-1 make code
  bool extended;  // grey key: sent with the E0 prefix
};

// Names stand in lower case, since findKey lowers its argument before comparing. Rows may share a
// code and differ by the prefix: 0x1C is enter without it, kpenter with it.
constexpr KeyName kKeys[] = {
    {"esc", 0x01, false},
    {"backspace", 0x0E, false},
    {"tab", 0x0F, false},
    {"enter", 0x1C, false},
    {"space", 0x39, false},
    {"lshift", 0x2A, false},
    {"rshift", 0x36, false},
    {"ctrl", 0x1D, false},
    {"alt", 0x38, false},
    {"f1", 0x3B, false},
    {"f2", 0x3C, false},
    {"f3", 0x3D, false},
    {"f4", 0x3E, false},
    {"f5", 0x3F, false},
    {"f6", 0x40, false},
    {"f7", 0x41, false},
    {"f8", 0x42, false},
    {"f9", 0x43, false},
    {"f10", 0x44, false},
    {"f11", 0x57, false},
    {"f12", 0x58, false},
    {"home", 0x47, true},
    {"up", 0x48, true},
    {"pgup", 0x49, true},
    {"left", 0x4B, true},
    {"right", 0x4D, true},
    {"end", 0x4F, true},
    {"down", 0x50, true},
    {"pgdn", 0x51, true},
    {"ins", 0x52, true},
    {"del", 0x53, true},
    {"kpenter", 0x1C, true},
    // The other names people give these keys.
    {"escape", 0x01, false},
    {"return", 0x1C, false},
    {"bksp", 0x0E, false},
    {"pageup", 0x49, true},
    {"pagedown", 0x51, true},
    {"pgdown", 0x51, true},
    {"insert", 0x52, true},
    {"delete", 0x53, true},
    {"control", 0x1D, false},
    {"lctrl", 0x1D, false},
    {"lalt", 0x38, false},
    {"arrowup", 0x48, true},
    {"arrowdown", 0x50, true},
    {"arrowleft", 0x4B, true},
    {"arrowright", 0x4D, true},
};

constexpr uint8_t kLeftShift = 0x2A;
constexpr uint8_t kLeftAlt = 0x38;
// Make codes of the keypad's digits 0..9 (the white keys, no E0 prefix).
constexpr uint8_t kKeypadDigitCodes[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                           0x4C, 0x4D, 0x47, 0x48, 0x49};

// Make codes of the letters a..z and of the digits 0..9.
constexpr uint8_t kLetterCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Indexed by the digit's value, not by key position: the 0 key lies after 9, so 0x0B comes first.
constexpr uint8_t kDigitCodes[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

// The US layout's punctuation: unshifted and shifted character of each key.
struct Punctuation {
  char plain;
  char shifted;
  uint8_t code;
};
constexpr Punctuation kPunctuation[] = {
    {'-', '_', 0x0C}, {'=', '+', 0x0D},  {'[', '{', 0x1A}, {']', '}', 0x1B},
    {';', ':', 0x27}, {'\'', '"', 0x28}, {'`', '~', 0x29}, {'\\', '|', 0x2B},
    {',', '<', 0x33}, {'.', '>', 0x34},  {'/', '?', 0x35},
};
// In the order of kDigitCodes, so that one index serves both: '@' is at 2, and kDigitCodes[2] is
// 0x03, the 2 key.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// A break is the make code with bit 7 set; the prefix is the same for both. Releasing "up" gives
// E0 C8, releasing "a" gives 9E.
ScanBytes transition(uint8_t code, bool extended, bool down) {
  uint8_t byte = down ? code : uint8_t(code | 0x80);
  if (extended) return {0xE0, byte};
  return {byte};
}

bool findKey(const std::string& name, uint8_t& code, bool& extended) {
  std::string lower;
  for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
  extended = false;
  if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z') {
    code = kLetterCodes[lower[0] - 'a'];
    return true;
  }
  if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9') {
    code = kDigitCodes[lower[0] - '0'];
    return true;
  }
  for (const KeyName& k : kKeys) {
    if (lower == k.name) {
      code = k.code;
      extended = k.extended;
      return true;
    }
  }
  return false;
}

}  // namespace

// Replaces `out` rather than appending to it, and leaves it alone when the name is unknown.
bool keyTransition(const std::string& name, bool down, ScanBytes& out, std::string& error) {
  uint8_t code;
  bool extended;
  if (!findKey(name, code, extended)) {
    error = "unknown key \"" + name + "\"";
    return false;
  }
  out = transition(code, extended, down);
  return true;
}

bool keyStroke(const std::string& keyText, std::vector<ScanBytes>& out, std::string& error) {
  static const struct {
    const char* prefix;
    const char* key;
  } kPrefixes[] = {{"shift+", "lshift"}, {"ctrl+", "ctrl"}, {"alt+", "alt"}};
  std::vector<std::string> held;
  std::string rest = keyText;
  // Prefixes may come in any order, so the table is gone through again until a pass finds none.
  // "alt+shift+x" takes alt in the first pass and shift in the second, and `held` keeps them as
  // typed.
  for (bool found = true; found;) {
    found = false;
    for (const auto& p : kPrefixes) {
      size_t len = std::strlen(p.prefix);
      if (rest.size() <= len || strncasecmp(rest.c_str(), p.prefix, len) != 0) continue;
      // A repeated modifier would be pressed twice and released twice, so it is refused.
      for (const std::string& h : held) {
        if (h == p.key) {
          error = "the prefix " + std::string(p.prefix) + " is given twice in \"" + keyText + "\"";
          return false;
        }
      }
      held.push_back(p.key);
      rest.erase(0, len);
      found = true;
    }
  }
  ScanBytes make, brk;
  if (rest.empty() || !keyTransition(rest, true, make, error) ||
      !keyTransition(rest, false, brk, error)) {
    if (rest.empty()) error = "no key after the prefixes in \"" + keyText + "\"";
    return false;
  }
  std::vector<ScanBytes> events;
  // The names in `held` come from kPrefixes and are all in kKeys, so these calls cannot fail.
  // "shift+a" becomes 2A, 1E, 9E, AA.
  for (const std::string& h : held) {
    events.emplace_back();
    keyTransition(h, true, events.back(), error);
  }
  events.push_back(make);
  events.push_back(brk);
  for (auto h = held.rbegin(); h != held.rend(); ++h) {
    events.emplace_back();
    keyTransition(*h, false, events.back(), error);
  }
  out.insert(out.end(), events.begin(), events.end());
  return true;
}

// A character beyond ASCII is typed the way a PC user types it: Alt held
// while its code page 437 number is typed on the keypad.
void altKeypad(uint8_t character, std::vector<ScanBytes>& events) {
  // Character 130 gives 38, then 4F CF, 51 D1, 52 D2 for its digits, then B8. Alt must stay down
  // through all of them, since its release ends the number.
  const std::string digits = std::to_string(character);
  events.push_back(transition(kLeftAlt, false, true));
  for (char d : digits) {
    events.push_back(transition(kKeypadDigitCodes[d - '0'], false, true));
    events.push_back(transition(kKeypadDigitCodes[d - '0'], false, false));
  }
  events.push_back(transition(kLeftAlt, false, false));
}

bool typedText(const std::string& text, std::vector<ScanBytes>& out, std::string& error) {
  std::vector<ScanBytes> events;
  for (size_t at = 0; at < text.size();) {
    // nextUtf8 gets `at` by reference, so the start is kept to name the offending byte.
    const size_t start = at;
    char32_t u;
    if (!cp437::nextUtf8(text, at, u)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(text[start]));
      error = "the byte " + std::string(hex) + "h is not UTF-8";
      return false;
    }
    if (u >= 0x80) {
      const uint8_t character = cp437::fromUnicode(u);
      // A result below 0x80 for a character beyond ASCII means that the code page lacks it.
      if (character < 0x80) {
        char code[12];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(u));
        error = "cannot type " + std::string(code) + ": code page 437 does not have it";
        return false;
      }
      altKeypad(character, events);
      continue;
    }
    const char c = char(u);
    uint8_t code = 0;
    bool shift = false;
    if (c >= 'a' && c <= 'z') {
      code = kLetterCodes[c - 'a'];
    } else if (c >= 'A' && c <= 'Z') {
      code = kLetterCodes[c - 'A'];
      shift = true;
    } else if (c >= '0' && c <= '9') {
      code = kDigitCodes[c - '0'];
    } else if (c == ' ') {
      code = 0x39;
    } else if (c == '\t') {
      // strchr also finds the terminating null, so a zero character is kept from it: it would give
      // index 10, past the end of kDigitCodes.
      code = 0x0F;
    } else if (const char* d = c ? std::strchr(kShiftedDigits, c) : nullptr) {
      code = kDigitCodes[d - kShiftedDigits];
      shift = true;
    } else {
      for (const Punctuation& p : kPunctuation) {
        if (c == p.plain || c == p.shifted) {
          code = p.code;
          shift = c == p.shifted;
        }
      }
    }
    // No key has code 0, so it marks a character that no branch knew. A line feed ends here too:
    // of the control characters only tab is taken.
    if (code == 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
      error = "cannot type the character with code " + std::string(hex) + "h on a US keyboard";
      return false;
    }
    // Shift is pressed and released anew for each character: "AB" gives 2A 1E 9E AA, 2A 30 B0 AA.
    if (shift) events.push_back(transition(kLeftShift, false, true));
    events.push_back(transition(code, false, true));
    events.push_back(transition(code, false, false));
    if (shift) events.push_back(transition(kLeftShift, false, false));
  }
  out.insert(out.end(), events.begin(), events.end());
  return true;
}

// `down` is set once the length fits, even if no name is found; with a wrong length it is left
// untouched. E0 C8 gives "up" with `down` false.
std::string keyNameOf(const ScanBytes& bytes, bool& down) {
  bool extended = bytes.size() == 2 && bytes[0] == 0xE0;
  // Also turns away an empty vector, on which back() below would be undefined.
  if (bytes.size() != (extended ? 2u : 1u)) return "";
  uint8_t byte = bytes.back();
  down = !(byte & 0x80);
  uint8_t code = byte & 0x7F;
  if (!extended) {
    for (int i = 0; i < 26; ++i) {
      if (kLetterCodes[i] == code) return std::string(1, char('a' + i));
    }
    for (int i = 0; i < 10; ++i) {
      if (kDigitCodes[i] == code) return std::string(1, char('0' + i));
    }
  }
  // The first name of a key is its own; the others follow it in the table.
  for (const KeyName& k : kKeys) {
    if (k.code == code && k.extended == extended) return k.name;
  }
  return "";
}

// Expects a make code: with bit 7 set nothing matches and the result is 0. Code 0x03 gives '2', or
// '@' with Shift.
uint8_t usCharacter(uint8_t make, bool shifted) {
  for (int i = 0; i < 26; ++i) {
    if (kLetterCodes[i] == make) return uint8_t((shifted ? 'A' : 'a') + i);
  }
  for (int i = 0; i < 10; ++i) {
    if (kDigitCodes[i] == make) return uint8_t(shifted ? kShiftedDigits[i] : '0' + i);
  }
  for (const Punctuation& p : kPunctuation) {
    if (p.code == make) return uint8_t(shifted ? p.shifted : p.plain);
  }
  switch (make) {
    case 0x39:
      return ' ';
    case 0x1C:
      return '\r';
    case 0x01:
      return 0x1B;
    case 0x0E:
      return '\b';
    case 0x0F:
      return shifted ? 0 : '\t';
  }
  return 0;
}

}  // namespace platform
