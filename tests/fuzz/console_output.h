/*
 * Parses filter output strictly, stopping at the first form it does not accept, and applies that
 * check piece by piece. unsafeForm keeps nothing between calls, so the output for each piece must
 * consist of whole characters and whole sequences; the filter has to hold back what a cut leaves
 * unfinished. feedConsole gives the same raw piece to a filter and to a screen, which both live
 * for the whole output, and returns the first complaint or an empty string.
 */
#pragma once
// The console's output path under hostile output, shared by the bounded loop
// and the libFuzzer target: what the filter hands on must be of the forms
// the emulation takes safely, and the emulation fed through it must keep
// its cursor on the screen and its answers bounded.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/console/output_filter.h"
#include "launcher/console/terminal_screen.h"

namespace fuzz {

using launcher::console::OutputFilter;
using launcher::console::TerminalScreen;

// What is wrong with the filter's output `s`, or nothing.
inline std::string unsafeForm(std::string_view s) {
  auto at = [&](size_t i) { return "at " + std::to_string(i) + ": "; };
  for (size_t i = 0; i < s.size();) {
    const uint8_t b = uint8_t(s[i]);
    if (b == 0x7F) return at(i) + "DEL";
    if (b >= 0x80) {
      const int more = b >= 0xC2 && b <= 0xDF   ? 1
                       : b >= 0xE0 && b <= 0xEF ? 2
                       : b >= 0xF0 && b <= 0xF4 ? 3
                                                : -1;
      if (more < 0) return at(i) + "bad UTF-8";
      char32_t c = b & (more == 1 ? 0x1F : more == 2 ? 0x0F : 0x07);
      for (int k = 1; k <= more; ++k) {
        if (i + size_t(k) >= s.size()) return at(i) + "UTF-8 cut short";
        const uint8_t n = uint8_t(s[i + size_t(k)]);
        if ((n & 0xC0) != 0x80) return at(i) + "bad UTF-8";
        c = c << 6 | (n & 0x3F);
      }
      // Three bytes must give at least 0x800, so E0 80 80, which decodes to 0, is refused as
      // overlong. C2 9B is well formed but gives 0x9B, which the next check refuses.
      const char32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
      if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return at(i) + "bad UTF-8";
      if (c < 0xA0) return at(i) + "C1 character";
      i += size_t(more) + 1;
      continue;
    }
    if (b != 0x1B) {
      ++i;
      continue;
    }
    // From here `i` stands on the byte after ESC, and the positions reported count from there.
    if (++i >= s.size()) return at(i) + "escape cut short";
    uint8_t c = uint8_t(s[i]);
    if (c == '[') {
      size_t j = i + 1;
      if (j < s.size() && s[j] >= 0x3C && s[j] <= 0x3F) ++j;
      // An empty list counts as one parameter, and each ; or : adds one. The value is tested after
      // each digit, so a long number is refused as soon as it passes the limit.
      int parameters = 1;
      uint32_t value = 0;
      while (j < s.size() && s[j] >= 0x30 && s[j] <= 0x3B) {
        if (s[j] == ';' || s[j] == ':') {
          ++parameters;
          value = 0;
        } else if ((value = value * 10 + uint32_t(s[j] - '0')) > OutputFilter::kMaxValue) {
          return at(j) + "parameter too large";
        }
        ++j;
      }
      if (parameters > OutputFilter::kMaxParameters) return at(i) + "too many parameters";
      int intermediates = 0;
      while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x2F) ++j, ++intermediates;
      if (intermediates > OutputFilter::kMaxIntermediates) return at(i) + "too many intermediates";
      if (j >= s.size() || s[j] < 0x40 || s[j] > 0x7E) return at(i) + "CSI without its end";
      if (s[j] == 'b') return at(i) + "repeat handed on";
      i = j + 1;
    } else if (c == ']' || c == 'P') {
      const size_t end = s.find("\x1b\\", i + 1);
      if (end == std::string_view::npos) return at(i) + "string without ST";
      if (end - i - 1 > OutputFilter::kMaxString) return at(i) + "string too long";
      for (size_t j = i + 1; j < end; ++j)
        if (uint8_t(s[j]) < 0x20 || uint8_t(s[j]) >= 0x7F) return at(j) + "not ASCII in a string";
      const std::string_view body = s.substr(i + 1, end - i - 1);
      if (c == ']' && !(body.size() >= 2 && body[0] >= '0' && body[0] <= '2' && body[1] == ';'))
        return at(i) + "OSC other than a title";
      if (c == 'P' && body.substr(0, 2) != "$q") return at(i) + "DCS other than a status request";
      i = end + 2;
    } else if (c == 'X' || c == '^' || c == '_') {
      return at(i) + "SOS, PM or APC string";
    } else {
      int intermediates = 0;
      while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i, ++intermediates;
      if (intermediates > OutputFilter::kMaxIntermediates) return at(i) + "too many intermediates";
      if (i >= s.size() || s[i] < 0x30 || s[i] > 0x7E) return at(i) + "escape without its end";
      // Needed only after an intermediate: directly after ESC these bytes were handled above,
      // except the backslash, which is accepted there.
      if (intermediates > 0 && std::string_view("[]PX^_\\").find(s[i]) != std::string_view::npos)
        return at(i) + "escape the library takes as a string or CSI";
      ++i;
    }
  }
  return "";
}

// Feeds `output` to a filter and to a 25 x 80 emulation in pieces whose
// sizes come from `split` (1 to 4096 bytes); returns what went wrong.
template <typename Split>
std::string feedConsole(std::string_view output, Split&& split) {
  OutputFilter filter;
  TerminalScreen screen(25, 80);
  std::string out;
  for (size_t at = 0; at < output.size();) {
    // `split` must return a size_t of at least 1; with 0, `at` would not move and the loop would
    // not end.
    const size_t n = std::min(output.size() - at, split());
    const std::string_view piece = output.substr(at, n);
    at += n;
    out.clear();
    filter.feed(piece, out);
    if (std::string problem = unsafeForm(out); !problem.empty()) return "filter output " + problem;
    if (filter.held() > OutputFilter::kMaxString) return "filter holds too much";
    screen.write(piece);
    if (screen.cursorRow() < 0 || screen.cursorRow() >= 25 || screen.cursorColumn() < 0 ||
        screen.cursorColumn() >= 80)
      return "cursor off the screen";
    // A result of `split` can be a multiple of 8 only if it reaches 8. With smaller pieces the
    // answers are never cleared below, and this limit has to hold for the whole output.
    if (screen.pendingInput().size() > TerminalScreen::kAnswerLimit) return "answers unbounded";
    // Now and then the program reads what it was answered.
    if (split() % 8 == 0) screen.pendingInput().clear();
  }
  // Two bytes for each of the 25 * 80 = 2000 cells; the copy is made but its contents are not
  // compared.
  std::vector<uint8_t> text(4000);
  screen.copyTo(text.data());
  return "";
}

}  // namespace fuzz
