// F8 in the staged menu program: the staged MORVEL.DOC in the viewer, and
// the menu again after Escape, twice in one run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/session_fixture.h"

namespace {

using session::Session;

std::vector<std::string> docLines() {
  std::istringstream in(Session::read(std::string(MORVEL_DIST_DIR) + "/MORVEL.DOC"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string row(const std::string& screen, int r, int column, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += screen.at(size_t(((r - 1) * 80 + column - 1) * 2) + i * 2);
  return out;
}

TEST(DocSession, F8ShowsTheStagedTextAndEscapeReturns) {
  const std::vector<std::string> lines = docLines();
  ASSERT_GE(lines.size(), 25u);
  ASSERT_LE(lines.size(), 511u) << "the viewer reads no more";
  for (const auto& l : lines) EXPECT_LE(l.size(), 67u) << l;

  Session s;
  const int status = s.run("0",
                           "key f8\ntext first.bin\nkey end\ntext last.bin\nkey esc\n"
                           "canvas menu.pgm\nkey f8\ntext again.bin\nkey enter\n");
  EXPECT_EQ(status, 3) << "the script ends with the menu waiting";
  const std::string first = Session::read(s.dir / "first.bin");
  const std::string last = Session::read(s.dir / "last.bin");
  const std::string again = Session::read(s.dir / "again.bin");
  ASSERT_EQ(first.size(), 4000u);
  ASSERT_EQ(last.size(), 4000u);
  EXPECT_EQ(row(first, 1, 3, 25), "Morvel Documentation File");
  EXPECT_EQ(row(first, 5, 8, lines[0].size()), lines[0]);
  EXPECT_EQ(row(last, 22, 8, lines.back().size()), lines.back());
  EXPECT_EQ(row(last, 5, 8, lines[lines.size() - 18].size()), lines[lines.size() - 18]);
  EXPECT_EQ(again, first) << "a second F8 reads the file again from its start";
  const std::string menu = Session::read(s.dir / "menu.pgm");
  ASSERT_GT(menu.size(), 640u * 768u);
  bool colours[256] = {};
  const size_t pixels = menu.size() - 640 * 768;  // the upper view, after the header
  for (size_t i = pixels; i < pixels + 640 * 480; ++i) colours[uint8_t(menu[i])] = true;
  int n = 0;
  for (bool c : colours) n += c ? 1 : 0;
  EXPECT_GT(n, 3) << "the menu is drawn again after Escape";
}

}  // namespace
