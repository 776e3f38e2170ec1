// The task screen, reset and parking in the staged program, driven headless.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/session_fixture.h"

namespace {

using session::Entry;
using session::Session;

// Colour number of pixel (x, y) of a canvas dump (P5, 640 x 768, maxval 15).
int canvasPixel(const Session& s, const char* file, int x, int y) {
  const std::string pgm = Session::read(s.dir / file);
  const std::string header = "P5\n640 768\n15\n";
  if (pgm.compare(0, header.size(), header) != 0 || pgm.size() < header.size() + 640 * 768)
    return -1;
  return uint8_t(pgm[header.size() + size_t(y) * 640 + size_t(x)]);
}

TEST(TaskSession, ResetFromTheTaskScreenThenSaveEmptiesTheHalfInTheDataFile) {
  Session s;
  s.writeEntries({{1, Entry{"Upper", "C:\\A.EXE", ""}}, {22, Entry{"Lower", "C:\\B.EXE", ""}}});
  EXPECT_EQ(s.run("0",
                  "key alt+t\ncanvas task.pgm\nkey f7\nkey 1\nkey enter\nkey f2\n"
                  "canvas menu.pgm\n"),
            3);
  // The task screen: the F1 button's outline and RETURN's face.
  EXPECT_EQ(canvasPixel(s, "task.pgm", 45, 50), 0);
  EXPECT_EQ(canvasPixel(s, "task.pgm", 560, 350), 7);
  // Back on the menu screen, whose background is checkered in colour 6.
  EXPECT_EQ(std::max(canvasPixel(s, "menu.pgm", 5, 5), canvasPixel(s, "menu.pgm", 6, 5)), 6);
  const std::string data = Session::read(s.prog() / "MORVEL.DAT");
  ASSERT_EQ(data.size(), 85u * 123u);
  EXPECT_EQ(data[0], 0) << "record 1 is still named";
  EXPECT_EQ(data.substr(21 * 123, 6), std::string("\x05Lower"));
}

TEST(TaskSession, ParkingReportsOverTheTaskScreenAndClosesOnEscape) {
  Session s;
  EXPECT_EQ(s.run("0", "key alt+t\nkey f10\ncanvas park.pgm\nkey esc\ncanvas after.pgm\n",
                  "MORVEL_PC=drive.D=" + s.dir.string() + ",disks=2"),
            3);
  EXPECT_EQ(canvasPixel(s, "park.pgm", 130, 114), 0);
  EXPECT_EQ(canvasPixel(s, "park.pgm", 270, 231), 7);   // the result panel's face
  EXPECT_EQ(canvasPixel(s, "after.pgm", 270, 231), 3);  // the task panel again
}

}  // namespace
