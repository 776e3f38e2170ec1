// F8 in the staged menu program: the staged MORVEL.DOC in the viewer, and
// the menu again after Escape, twice in one run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/session_fixture.h"

namespace {

using session::Session;
namespace fs = std::filesystem;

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

// MORVEL.DOC that is missing, a FIFO no one writes, or a link to an endless
// device: F8 shows the same "Cannot load documentation file" box at once.
// A FIFO as MORVEL.DAT does not hold up the start either.
TEST(DocSession, ADocumentationFileThatIsNoFileIsReportedNotWaitedFor) {
  const std::string script = "key f8\ncanvas box.pgm\nkey enter\ncanvas menu.pgm\n";
  std::string missingBox, missingMenu;
  {
    Session s;
    fs::remove(s.prog() / "MORVEL.DOC");
    EXPECT_EQ(s.run("0", script, "timeout 60"), 3);
    missingBox = Session::read(s.dir / "box.pgm");
    missingMenu = Session::read(s.dir / "menu.pgm");
    ASSERT_GT(missingBox.size(), 640u * 768u);
    EXPECT_FALSE(missingBox == missingMenu) << "the box is on the screen";
  }
  for (const char* kind : {"fifo", "/dev/zero", "/dev/null"}) {
    Session s;
    fs::remove(s.prog() / "MORVEL.DOC");
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(mkfifo((s.prog() / "MORVEL.DOC").c_str(), 0644), 0);
      ASSERT_EQ(mkfifo((s.prog() / "MORVEL.DAT").c_str(), 0644), 0);
    } else {
      fs::create_symlink(kind, s.prog() / "MORVEL.DOC");
    }
    EXPECT_EQ(s.run("0", script, "timeout 60"), 3) << kind;
    EXPECT_TRUE(Session::read(s.dir / "box.pgm") == missingBox) << kind;
    EXPECT_TRUE(Session::read(s.dir / "menu.pgm") == missingMenu) << kind;
  }
}

// A run that ends inside the viewer leaves its clock hook in the image's
// int 08h. The next start on that image keeps time and draws the same menu
// as a start on a fresh image (no clock cells written into video memory).
TEST(DocSession, AStartAfterARunThatEndedInTheViewerKeepsTime) {
  // A minute of ticks, then a button flash that waits two ticks.
  const std::string script =
      "wait 1100\nkey a\nkey esc\nkey f8\ntext doc.bin\nkey esc\ncanvas menu.pgm\n";
  Session fresh;
  ASSERT_EQ(fresh.run("0", script, "timeout 60"), 3);
  Session s;
  ASSERT_EQ(s.run("0", "key f8\n", "timeout 60"), 3) << "the script runs out in the viewer";
  EXPECT_EQ(s.run("0", script, "timeout 60"), 3) << "not a hang (124)";
  EXPECT_TRUE(Session::read(s.dir / "menu.pgm") == Session::read(fresh.dir / "menu.pgm"));
  // Below the title row, whose clock shows the time of day.
  EXPECT_TRUE(Session::read(s.dir / "doc.bin").substr(160) ==
              Session::read(fresh.dir / "doc.bin").substr(160));
}

}  // namespace
