#pragma once
// The modes the terminal front-end sets in the user's terminal, each beside
// what gives it back, and the one sequence that gives all of them back: the
// front-end writes it when it leaves (also from a signal handler), and the
// launcher writes it again when the menu died without.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace terminal_modes {

// Which terminals get a mode: every one, or only one that offered it.
enum class When : uint8_t { Always, PixelMouse, KittyKeys };

struct Mode {
  const char* set;    // written on entering, in table order ("" for none)
  const char* reset;  // written on leaving, in the reverse order, always
  When when = When::Always;
};

// Entered from the top, left from the bottom, so that what depends on
// another mode (the kitty flags belong to the alternate screen) is undone
// before it.
inline constexpr Mode kModes[] = {
    // The alternate screen: the user's screen comes back as it was.
    {"\033[?1049h", "\033[?1049l"},
    // No cursor (the program draws its own), and the user's colours back.
    {"\033[?25l", "\033[?25h"},
    {"", "\033[0m"},
    // No wrap at the last column.
    {"\033[?7l", "\033[?7h"},
    // xterm's "Meta sends Escape" and "Alt sends Escape" (1036, 1039) are
    // saved first, so that Alt+letter arrives as ESC and the letter rather
    // than as a character of Latin-1 in UTF-8, and the user's own choice
    // comes back.
    {"\033[?1036;1039s\033[?1036;1039h", "\033[?1036;1039r"},
    // Disambiguated keys, with releases, every key as an escape code: real
    // presses and releases of Shift, Ctrl and Alt.
    {"\033[>11u", "\033[<u", When::KittyKeys},
    // Focus reports, and the mouse: every motion, SGR reports, in pixels
    // where offered. 1006 and 1016 are one setting of the report's form in
    // xterm: the one set last wins, so pixels come after SGR.
    {"\033[?1004h", "\033[?1004l"},
    {"\033[?1003h", "\033[?1003l\033[?1002l\033[?1000l"},
    {"\033[?1006h", "\033[?1006l"},
    {"\033[?1016h", "\033[?1016l", When::PixelMouse},
};

namespace detail {
constexpr size_t length(const char* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}
constexpr size_t resetLength() {
  size_t n = 0;
  for (const Mode& m : kModes) n += length(m.reset);
  return n;
}
constexpr std::array<char, resetLength() + 1> buildReset() {
  std::array<char, resetLength() + 1> out{};
  size_t at = 0;
  for (size_t i = std::size(kModes); i-- > 0;) {
    for (const char* c = kModes[i].reset; *c; ++c) out[at++] = *c;
  }
  return out;
}
inline constexpr std::array<char, resetLength() + 1> kResetText = buildReset();
}  // namespace detail

// Every mode back, those never set too: safe to send to any terminal.
inline constexpr const char* kReset = detail::kResetText.data();

// What entering writes, for a terminal that offers what the flags say.
inline std::string enterSequence(bool pixelMouse, bool kittyKeys) {
  std::string out;
  for (const Mode& m : kModes) {
    if ((m.when == When::PixelMouse && !pixelMouse) || (m.when == When::KittyKeys && !kittyKeys)) {
      continue;
    }
    out += m.set;
  }
  return out;
}

}  // namespace terminal_modes
