/*
 * Turns the entry table into editable lines and parses such lines back. Export quotes each field
 * where needed and converts the finished text to UTF-8; import converts each line to code page 437
 * first, so the field code in between works on single bytes in both directions. Parsing moves a
 * Cursor along the line, field by field, and fills a copy of the table that replaces the caller's
 * only when the whole text is good.
 */
#include "launcher/entry_text.h"

#include <array>
#include <cctype>
#include <optional>
#include <vector>

#include "common/code_page.h"
#include "common/printable.h"

namespace launcher {
namespace {

constexpr const char* kMenus[2] = {"one", "two"};
constexpr const char* kHalves[2] = {"upper", "lower"};

// The one control character whose ^X form is taken by ^ itself.
constexpr unsigned char kRecordSeparator = 0x1E;
// The ~ is free for this: flipping its bit 40h would give 3Eh, the > sign, which export writes as
// it is.
constexpr const char* kRecordSeparatorCode = "^~";

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool isControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

// A field is quoted when plain text would not read back the same.
bool needsQuotes(std::string_view s, bool last) {
  // An empty field needs no quotes, since the plain reader gives an empty string for it.
  if (s.empty()) return false;
  if (isBlank(s.front()) || isBlank(s.back()) || s.front() == '"') return true;
  for (char c : s) {
    // A | in the last field is harmless because the reader takes the whole rest of the line there.
    // Line feeds count as controls, so an entry cannot break its line.
    if (isControl(static_cast<unsigned char>(c)) || (c == '|' && !last)) return true;
  }
  return false;
}

std::string field(std::string_view s, bool last) {
  // Plain text keeps a ^ single, as the plain reader does not decode it; only inside quotes is it
  // doubled.
  if (!needsQuotes(s, last)) return std::string(s);
  std::string out = "\"";
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"') {
      out += "\"\"";
    } else if (c == '^') {
      out += "^^";
    } else if (u == kRecordSeparator) {
      out += kRecordSeparatorCode;  // its ^X would be ^^, which stands for ^
    } else if (isControl(u)) {
      out += '^';
      // Flipping bit 40h turns 00h to 1Fh into @ to _ and 7Fh into ?, so a tab (09h) is written
      // ^I. readQuotedField flips the same bit back.
      out += char(u ^ 0x40);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The unread part of one line. It owns no bytes, so the line must outlive it, and a copy is a
// cheap mark to go back to.
struct Cursor {
  std::string_view rest;
  void skipBlanks() {
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
  }
};

// Reads a field as plain text up to the next "|" (the whole rest for the
// last field), without its trailing blanks.
void readPlainField(Cursor& c, bool last, std::string& out) {
  size_t end = last ? c.rest.size() : c.rest.find('|');
  if (end == std::string_view::npos) end = c.rest.size();
  std::string_view text = c.rest.substr(0, end);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  out = std::string(text);
  // The "|" itself stays in the cursor for readField to check and remove.
  c.rest.remove_prefix(end);
}

// Reads a quoted field and the blanks after it; false when it is not closed.
bool readQuotedField(Cursor& c, std::string& out, std::string& error) {
  // The caller has seen the opening quote, which is dropped here unchecked.
  c.rest.remove_prefix(1);
  for (;;) {
    if (c.rest.empty()) {
      error = "a quoted field is not closed";
      return false;
    }
    char ch = c.rest.front();
    c.rest.remove_prefix(1);
    if (ch == '"') {
      // A quote followed by another stands for one quote, any other closes the field: "a""b" reads
      // as a"b.
      if (c.rest.empty() || c.rest.front() != '"') break;
      c.rest.remove_prefix(1);
      out += '"';
    } else if (ch == '^') {
      if (c.rest.empty()) {
        error = "a ^ ends a quoted field";
        return false;
      }
      char code = c.rest.front();
      c.rest.remove_prefix(1);
      if (code == '^') {
        out += '^';
      } else if (code == kRecordSeparatorCode[1]) {
        out += char(kRecordSeparator);
      } else {
        out += char(static_cast<unsigned char>(code) ^ 0x40);
      }
    } else {
      out += ch;
    }
  }
  c.skipBlanks();
  return true;
}

// Reads one field and the "|" after it (none after the last field). A quoted
// part followed by more text ("my file.txt" -x, as a command tail often
// reads) makes the field plain text: export quotes a field that starts with
// a quote whole, so nothing it writes reads that way.
bool readField(Cursor& c, bool last, std::string& out, std::string& error) {
  out.clear();
  c.skipBlanks();
  if (!c.rest.empty() && c.rest.front() == '"') {
    // Marks the start for a second reading. For "my file.txt" -x as parameters, the quoted reading
    // stops before -x, so the field is read again as plain text, quotes included. A quote that is
    // never closed is an error at once, without this second try.
    Cursor start = c;
    if (!readQuotedField(c, out, error)) return false;
    bool fieldEnds = last ? c.rest.empty() : !c.rest.empty() && c.rest.front() == '|';
    if (!fieldEnds) {
      c = start;
      readPlainField(c, last, out);
    }
  } else {
    readPlainField(c, last, out);
  }
  if (last) {
    if (!c.rest.empty()) {
      error = "there is text after the parameters";
      return false;
    }
    return true;
  }
  // Too few fields end up here. Too many do not: any further | belongs to the parameters.
  if (c.rest.empty() || c.rest.front() != '|') {
    error = "the line needs four fields separated by |";
    return false;
  }
  c.rest.remove_prefix(1);
  return true;
}

std::optional<uint8_t> parseSlot(const std::string& text, std::string& error) {
  std::vector<std::string> words;
  std::string word;
  // The added blank ends the last word, so it is stored like the others.
  for (char c : text + " ") {
    if (isBlank(c)) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += char(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (words.size() != 3) {
    error = "\"" + text + "\" is not a menu, half and key such as \"one upper a\"";
    return std::nullopt;
  }
  int menu = words[0] == kMenus[0] ? 0 : words[0] == kMenus[1] ? 1 : -1;
  int half = words[1] == kHalves[0] ? 0 : words[1] == kHalves[1] ? 1 : -1;
  if (menu < 0) error = "unknown menu \"" + words[0] + "\" (one or two)";
  if (menu >= 0 && half < 0) error = "unknown half \"" + words[1] + "\" (upper or lower)";
  if (menu < 0 || half < 0) return std::nullopt;
  if (words[2].size() != 1 || words[2][0] < 'a' || words[2][0] > 'u') {
    error = "unknown key \"" + words[2] + "\" (a to u)";
    return std::nullopt;
  }
  // "two lower u" gives menu 1 and half 1, hence quarter 3, and key 21, which is record 84.
  // slotName does the reverse.
  return data::recordOf(uint8_t(menu * 2 + half), uint8_t(words[2][0] - 'a' + 1));
}

template <uint8_t N>
bool fits(const std::string& text, const char* what, std::string& error) {
  // The text is in code page 437 or raw by now, so bytes are characters and an accented letter
  // counts once.
  if (text.size() <= N) return true;
  error = std::string("the ") + what + " has " + std::to_string(text.size()) +
          " characters, more than " + std::to_string(N);
  return false;
}

bool sameEntry(const data::MenuEntry& a, const data::MenuEntry& b) {
  return a.menuName.length == b.menuName.length && a.menuName.view() == b.menuName.view() &&
         a.fileName.length == b.fileName.length && a.fileName.view() == b.fileName.view() &&
         a.parameter.length == b.parameter.length && a.parameter.view() == b.parameter.view();
}

}  // namespace

std::string slotName(uint8_t record) {
  uint8_t quarter = data::quarterOf(record);
  // Records count from 1, keys here from 0: for record 84, 83 modulo 21 is 20, the letter u.
  uint8_t key = uint8_t((record - 1) % data::kQuarterSize);
  return std::string(kMenus[quarter / 2]) + " " + kHalves[quarter % 2] + " " + char('a' + key);
}

std::string exportEntries(const data::EntryTable& table, TextForm form) {
  std::string out =
      "# Morvel menu entries: menu half key | name | file | parameters\n"
      "# Import with: morvel entries import FILE\n";
  for (uint8_t r = 1; r < data::kShellRecord; ++r) {
    const data::MenuEntry& e = table[r];
    // An empty parameter field leaves a blank after the last |, which is trimmed below. Blanks
    // that matter are not lost, as a field ending in one is quoted and so ends with a quote.
    out += slotName(r) + " | " + field(e.menuName.view(), false) + " | " +
           field(e.fileName.view(), false) + " | " + field(e.parameter.view(), true);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
  }
  // Only bytes from 80h up change: the quoting above took care of the controls.
  return form == TextForm::Raw ? out : cp437::toUtf8(out);
}

bool importEntries(std::string_view text, data::EntryTable& table, std::string& error,
                   TextForm form, ImportCount* count) {
  // All changes go into this copy, so any error return leaves the caller's table as it was.
  data::EntryTable result = table;
  for (uint8_t r = 1; r < data::kShellRecord; ++r) {
    result[r].menuName.length = 0;
    result[r].fileName.length = 0;
    result[r].parameter.length = 0;
  }
  // The line that filled each record, indexed from 1 like the table; 0 means none yet, as line
  // numbers start at 1.
  std::array<int, data::kEntryCount + 1> seenOn{};
  int lineNumber = 0, lines = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string bytes, why;
    if (form == TextForm::Utf8) {
      if (!cp437::fromUtf8(line, bytes, why)) {
        // Only a line that is not UTF-8 may be a raw export read without --raw.
        const bool notUtf8 = why.find("is not UTF-8") != std::string::npos;
        error = "line " + std::to_string(lineNumber) + ": " + why +
                (notUtf8 ? " (--raw reads the data file's own bytes)" : "");
        return false;
      }
      // From here line points into bytes, which lives until the end of this pass of the loop.
      line = bytes;
    }
    Cursor c{line};
    c.skipBlanks();
    if (c.rest.empty() || c.rest.front() == '#') continue;
    std::string slot, name, file, parameter;
    std::optional<uint8_t> record;
    // The chain stops at the first failure, so why holds the reason for the leftmost bad field;
    // lengths are checked only once all four fields are read.
    bool ok = readField(c, false, slot, why) && (record = parseSlot(slot, why)).has_value() &&
              readField(c, false, name, why) && readField(c, false, file, why) &&
              readField(c, true, parameter, why) && fits<20>(name, "name", why) &&
              fits<70>(file, "file", why) && fits<30>(parameter, "parameter", why);
    if (ok && seenOn[*record] != 0) {
      why = slotName(*record) + " is given already on line " + std::to_string(seenOn[*record]);
      ok = false;
    }
    if (!ok) {
      // The reason may quote text from the line, control characters included, so it is made
      // printable.
      error = "line " + std::to_string(lineNumber) + ": " + printable(why);
      return false;
    }
    seenOn[*record] = lineNumber;
    ++lines;
    data::MenuEntry& e = result[*record];
    e.menuName.assign(name);
    e.fileName.assign(file);
    e.parameter.assign(parameter);
  }
  if (count != nullptr) {
    count->lines = lines;
    count->changed = 0;
    for (uint8_t r = 1; r < data::kShellRecord; ++r) {
      // Must run before table is overwritten below, since it compares the old entries with the
      // new.
      count->changed += !sameEntry(table[r], result[r]);
    }
  }
  table = result;
  return true;
}

}  // namespace launcher
