// Output that no well-behaved program sends but any program may: the
// console's emulation takes it without crashing, hanging or growing, keeps
// the cursor on the screen, and goes on showing what comes after it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "launcher/console/terminal_screen.h"

namespace {

using launcher::console::TerminalScreen;

std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Runs `body` in a child given `seconds`, so that a crash or a hang fails
// the case in hand and not the whole test program. `body` returns what went
// wrong, or nothing.
std::string inChild(const std::function<std::string()>& body, unsigned seconds) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    alarm(seconds);
    std::string problem = body();
    if (write(fds[1], problem.data(), problem.size()) < 0) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  std::string problem;
  char buffer[256];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) problem.append(buffer, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) {
    return WTERMSIG(status) == SIGALRM ? "hung"
                                       : "killed by signal " + std::to_string(WTERMSIG(status));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "ended with " + std::to_string(status);
  return problem;
}

// The text of row `row` of the screen.
std::string rowText(TerminalScreen& screen, int row) {
  std::vector<uint8_t> text(size_t(screen.rows() * screen.columns()) * 2);
  screen.copyTo(text.data());
  std::string s;
  for (int c = 0; c < screen.columns(); ++c)
    s += char(text[size_t(row * screen.columns() + c) * 2]);
  return s;
}

// As the console reads it: pieces of at most 4 KiB.
void writeInPieces(TerminalScreen& screen, const std::string& output) {
  for (size_t at = 0; at < output.size(); at += 4096) screen.write(output.substr(at, 4096));
}

// What the program did not read of the terminal's answers stays below this.
constexpr size_t kAnswerBound = 64 * 1024;

TEST(ConsoleHostileOutput, EmulationSurvivesAndGoesOn) {
  const std::string many = times("1;", 16) + "1";
  const std::string mb(1 << 20, 'x');
  struct Case {
    const char* name;
    std::string output;
  } cases[] = {
      {"17 parameters, SGR", "\x1b[" + many + "m"},
      {"17 parameters, CUP", "\x1b[" + many + "H"},
      {"17 sub-parameters", "\x1b[" + times("1:", 16) + "1m"},
      {"1000 empty parameters", "\x1b[" + std::string(1000, ';') + "m"},
      {"parameters without end", "\x1b[" + times("12345;", 200000)},
      {"huge numbers",
       "\x1b[99999999999999999999@\x1b[99999999999999999999;9999999999999999999H"
       "\x1b[1;99999999999999999999r\x1b[99999999999999999999b"},
      {"C1 characters as UTF-8", "AB" + times("\xc2\x85", 300) + "X" + times("\xc2\x9b", 300)},
      {"repeat with nothing to repeat", "\x1b[b"},
      {"repeat of a lone mark", "\xcc\x81\x1b[5b"},
      {"repeat of a zero-width space", "\r\xe2\x80\x8b\x1b[b"},
      {"repeat of a wide character", "2\xe4\xb8\xad\x1b[122b" + times("\xe4\xb8\xad\x1b[b", 2000)},
      {"marks piled on one character", "A" + times("\xcc\x81\x1b[m", 300000)},
      {"device attributes flood", times("\x1b[c", 200000)},
      {"secondary attributes flood", times("\x1b[>c", 200000)},
      {"cursor report flood", times("\x1b[6n", 200000)},
      {"status string flood", times("\x1bP$qm\x1b\\", 100000)},
      {"status requests it does not know", "\x1bP$qx\x1b\\\x1bP$q:\x1b\\\x1bP$q1m\x1b\\"},
      {"colour query flood", times("\x1b]10;?\x07\x1b]11;?\x1b\\", 100000)},
      {"1 MiB title", "\x1b]0;" + mb + "\x07"},
      {"1 MiB DCS, APC, PM, SOS unterminated",
       "\x1bP" + mb + "\x1b_" + mb + "\x1b^" + mb + "\x1bX" + mb},
      {"repeat after a single shift and a mark", "\xbd\x1b[251b\n\x1bOa\xe1\x85\xa0\x1b[b"},
      {"a string or CSI after intermediates", "\x1b\"Pb\x1b[b\x1b(]b\x1b[b\x1b \"[b"},
      {"many intermediates",
       "\x1b" + std::string(1000, '(') + "0\x1b[1" + std::string(1000, '$') + "p"},
      {"many leaders", "\x1b[" + std::string(1000, '?') + "1h"},
      {"bad UTF-8",
       "\xc0\x9b\xe0\x80\x9b\xed\xa0\x80\xf4\x90\x80\x80\xff\xfe" + times("\xe2\x94", 1000)},
  };
  for (const Case& c : cases) {
    std::string problem = inChild(
        [&] {
          TerminalScreen screen(25, 80);
          writeInPieces(screen, c.output);
          if (screen.cursorRow() < 0 || screen.cursorRow() >= 25 || screen.cursorColumn() < 0 ||
              screen.cursorColumn() >= 80)
            return "cursor at " + std::to_string(screen.cursorRow()) + "," +
                   std::to_string(screen.cursorColumn());
          if (screen.pendingInput().size() > kAnswerBound)
            return std::to_string(screen.pendingInput().size()) + " bytes of answers";
          // Whatever state it left, ST and a reset bring the terminal back.
          screen.write(
              "\x18\x1b\\\x1b"
              "c\x1b[2;3HOK");
          std::string row = rowText(screen, 1);
          if (row.substr(2, 2) != "OK") return "then shows \"" + row + "\"";
          return std::string();
        },
        30);
    EXPECT_EQ(problem, "") << c.name;
  }
}

TEST(ConsoleHostileOutput, WhatProgramsSendStillWorks) {
  struct Case {
    const char* name;
    std::string output;
    std::string row0;  // the first columns of the first row
  } cases[] = {
      {"repeat", "x\x1b[4b|", "xxxxx|"},
      {"repeat of a box line", "\xe2\x94\x80\x1b[3b|", "\xc4\xc4\xc4\xc4|"},
      {"repeat of a character with a mark", "e\xcc\x81\x1b[2b|", "eee|"},
      {"16 parameters apply", "\x1b[" + times("0;", 15) + "7mR\x1b[mN", "RN"},
      {"17: the first 16 apply", "ab\x1b[" + times("1;", 16) + "5HX", "Xb"},
      {"split everywhere", "\x1b[1;5H\x1b]0;title\x07\xe2\x94\x82\x1b[1;1Hab", "ab  \xb3"},
  };
  for (const Case& c : cases) {
    TerminalScreen whole(25, 80), bytes(25, 80);
    whole.write(c.output);
    for (char b : c.output) bytes.write(std::string(1, b));
    EXPECT_EQ(rowText(whole, 0).substr(0, c.row0.size()), c.row0) << c.name;
    EXPECT_EQ(rowText(bytes, 0), rowText(whole, 0)) << c.name << ", a byte at a time";
    EXPECT_EQ(bytes.cursorColumn(), whole.cursorColumn()) << c.name;
  }
  // The 16th parameter still counts; reverse video is seen in the cell.
  TerminalScreen screen(25, 80);
  screen.write("\x1b[" + times("0;", 15) + "7mR");
  std::vector<uint8_t> text(4000);
  screen.copyTo(text.data());
  EXPECT_EQ(text[1], 0x70);
}

TEST(ConsoleHostileOutput, AnswersComeWholeSplitOrNot) {
  const std::string queries = "\x1b[c\x1b[6n\x1bP$qm\x1b\\";
  TerminalScreen whole(25, 80), bytes(25, 80);
  whole.write(queries);
  for (char b : queries) bytes.write(std::string(1, b));
  EXPECT_NE(whole.pendingInput(), "");
  EXPECT_EQ(bytes.pendingInput(), whole.pendingInput());
}

}  // namespace
