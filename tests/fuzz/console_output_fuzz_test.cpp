// Hostile program output on the console: random bytes, the corpus mutated,
// and escape sequences built to hurt (parameters by the hundred, colons,
// huge numbers, long and unended strings, queries, repeats, marks), cut into
// pieces at random as reads of the pseudo-terminal cut them, through the
// filter and the real emulation the console sets up.
#include <gtest/gtest.h>

#include "common/code_page.h"
#include "fuzz/console_output.h"
#include "fuzz/mutator.h"

namespace {

// One piece of hostile output.
std::string piece(fuzz::Mutator& m, bool runs = true) {
  // Requests that a terminal answers, such as ESC [ 6 n for the cursor position. The answers
  // gather in the screen's pending input, whose size feedConsole checks.
  static const char* const kQueries[] = {
      "\x1b[c",         "\x1b[>c",       "\x1b[6n", "\x1b[5n",    "\x1b[?6n", "\x1bP$qm\x1b\\",
      "\x1bP$qr\x1b\\", "\x1b]10;?\x07", "\x1bZ",   "\x1b[?25$p", "\x1b[18t"};
  // 0x85, 0x9B and 0x9C are C1 controls. They are written as UTF-8, 0x9B as C2 9B, a form that
  // unsafeForm refuses in the filter's output. 0x10FFFF is the highest code point it accepts.
  static const char32_t kCharacters[] = {'a',     ' ',    0xE9,   0x2500,  0x2502,  0x4E2D,
                                         0x0301,  0x200B, 0xFEFF, 0x0085,  0x009B,  0x009C,
                                         0xE0001, 0x1160, 0xFFFD, 0x1F600, 0x10FFFF};
  std::string s;
  // Gives nothing, one digit, a value up to 69999, or one digit repeated 1 to 30 times. The last
  // is built as text, so it can pass what a 64-bit integer holds.
  auto number = [&] {
    switch (m.below(4)) {
      case 0:
        return std::string();
      case 1:
        return std::to_string(m.below(10));
      case 2:
        return std::to_string(m.below(70000));
      default:
        return std::string(1 + m.below(30), char('0' + m.below(10)));
    }
  };
  // Either 0 to 63 bytes or 4000 to 4299. A byte comes from 0x20 to 0x7E or from the whole range,
  // so a body can contain an ESC of its own.
  auto body = [&] {
    std::string b;
    const uint32_t n = m.chance(8) ? 4000 + m.below(300) : m.below(64);
    for (uint32_t k = 0; k < n; ++k) b += char(m.chance(16) ? m.below(256) : 0x20 + m.below(95));
    return b;
  };
  // Besides ST and BEL there are endings that break the string off or leave it open; after the
  // empty one, the next piece is read as more of the same string.
  auto end = [&] {
    static const char* const kEnds[] = {"\x1b\\", "\x07", "", "\x18", "\x1b[", "\x9c", "\x1b"};
    return std::string(kEnds[m.below(7)]);
  };
  // Modes and forms that change how the rest is taken.
  static const char* const kModes[] = {"\x1b#6",
                                       "\x1b#3",
                                       "\x1b#8",
                                       "\x1b[?69h",
                                       "\x1b[?6h",
                                       "\x1b[5;10r",
                                       "\x1b[3;20s",
                                       "\x1b[?1049h",
                                       "\x1b[4h",
                                       "\x1b[?7l",
                                       "\x1b(0",
                                       "\x0e",
                                       "\x1b)0",
                                       "\x1b[?5h",
                                       "\x1b[3g",
                                       "\x1bH",
                                       "\x1b[2 q",
                                       "\x1b"
                                       "7",
                                       "\x1b"
                                       "8",
                                       "\x1b[!p",
                                       "\x1b"
                                       "c",
                                       "\x1b[?1006h",
                                       "\x1b[?1003h",
                                       "\x1b[?2004h"};
  // The values 0 to 9 each choose a shape; 10 is possible only with `runs` and reaches the
  // default. That one calls piece with `runs` false, so the recursion goes one level deep.
  switch (m.below(runs ? 11 : 10)) {
    case 8:
      // Some literals in the table are split after \x1b because a hex escape takes in all hex
      // digits that follow: 7, 8 and c would become part of the number.
      s = kModes[m.below(sizeof kModes / sizeof kModes[0])];
      break;
    case 9: {  // colours, with parameters or sub-parameters
      // One separator serves the whole sequence, as in ESC [ 38:5:7 m. Up to four more numbers
      // follow, so a colour of form 2 gets 1 to 5 values, too few or too many as well as the right
      // three.
      const char sep = m.chance(2) ? ':' : ';';
      s = std::string("\x1b[") + (m.chance(2) ? "38" : m.chance(2) ? "48" : "58") + sep;
      s +=
          m.chance(2) ? "5" + std::string(1, sep) + number() : "2" + std::string(1, sep) + number();
      for (uint32_t k = m.below(5); k > 0; --k) s += sep + number();
      s += 'm';
      break;
    }
    case 0: {  // CSI of any shape
      s = "\x1b[";
      if (m.chance(3)) s += char(0x3C + m.below(4));
      // Takes 0 to 7 parameters or 10 to 49. The final byte below lies between 0x40 and 0x40 + 62
      // = 0x7E, the full range for a CSI.
      const uint32_t count = m.chance(4) ? 10 + m.below(40) : m.below(8);
      for (uint32_t k = 0; k < count; ++k) {
        s += number();
        if (k + 1 < count) s += m.chance(4) ? ':' : ';';
      }
      for (uint32_t k = m.chance(4) ? m.below(4) : 0; k > 0; --k) s += char(0x20 + m.below(16));
      s += char(0x40 + m.below(63));
      break;
    }
    case 1:  // a string
      s = std::string("\x1b") + "]P_^X"[m.below(5)] + body() + end();
      break;
    case 2:
      s = kQueries[m.below(sizeof kQueries / sizeof kQueries[0])];
      break;
    case 3: {  // characters, some without width, some not printable
      for (uint32_t k = 1 + m.below(12); k > 0; --k)
        cp437::appendUtf8(s, kCharacters[m.below(sizeof kCharacters / sizeof kCharacters[0])]);
      break;
    }
    case 4:  // a repeat
      // The number may be empty or huge. unsafeForm refuses a CSI ending in b, so the filter must
      // not hand this on in any form.
      s = "\x1b[" + number() + "b";
      break;
    case 5:  // an escape with intermediates
      s = "\x1b";
      for (uint32_t k = m.below(4); k > 0; --k) s += char(0x20 + m.below(16));
      // With no intermediates the last byte may be [ or ], which opens a sequence that the
      // following piece then continues.
      s += char(0x30 + m.below(79));
      break;
    case 6:  // controls
      for (uint32_t k = 1 + m.below(4); k > 0; --k) s += char(m.below(32));
      break;
    case 7:  // raw bytes
      for (uint32_t k = 1 + m.below(16); k > 0; --k) s += char(m.below(256));
      break;
    default:  // a run of one of the above
      s = piece(m, false);
      // `s` is read while `r` grows and is replaced only when the lambda has returned, so the
      // copies, 1 to 200 of them, are all of the single piece.
      s = [&] {
        std::string r;
        for (uint32_t k = 1 + m.below(200); k > 0; --k) r += s;
        return r;
      }();
      break;
  }
  return s;
}

TEST(FuzzConsoleOutput, FilterAndEmulationTakeAnyOutput) {
  const auto files = fuzz::corpus("console-output");
  fuzz::Mutator m(31);
  for (int i = 0; i < fuzz::iterations(1000); ++i) {
    std::string output;
    if (i % 3 == 0) {
      output = fuzz::text(m.next(files, 65536));
    } else {
      for (uint32_t k = 1 + m.below(60); k > 0; --k) output += piece(m);
    }
    // With a largest size of 1 to 8 bytes, longer sequences are cut in the middle. Adding 1 to the
    // random number keeps the size above 0, which the loop in feedConsole relies on.
    const uint32_t largest = m.chance(2) ? 1 + m.below(8) : 4096;
    const std::string problem =
        fuzz::feedConsole(output, [&] { return size_t(1 + m.below(largest)); });
    ASSERT_EQ(problem, "") << i;
  }
}

}  // namespace
