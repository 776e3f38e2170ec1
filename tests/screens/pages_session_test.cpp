// The screens in the staged program, driven through the headless script.
#include <gtest/gtest.h>

#include <string>

#include "support/session_fixture.h"

namespace {

// Settings byte 3 (showOpening) behind the record's marker in the executable.
int showOpeningByte(const session::Session& s) {
  const std::string exe = session::Session::read(s.prog() / "MV0192.EXE");
  const size_t at = exe.find(
      "\x0A"
      "KADRIM");
  if (at == std::string::npos) return -1;
  return uint8_t(exe[at + 10]);
}

TEST(PagesSession, HelpAboutAndDosScreensReturnToTheMenu) {
  session::Session s;
  ASSERT_EQ(showOpeningByte(s), 1);
  // A key that closes the About or DOS screen is followed by a wait, so the
  // next key is not taken by the flush of the keyboard after it.
  const std::string script =
      "canvas menu.pgm\n"
      "key f1\ncanvas main.pgm\nkey tab\ncanvas tasks.pgm\nkey esc\n"
      "key f9\nkey ctrl+enter\nkey n\nwait 1\n"
      "key f5\ntext dos.txt\nclick left\nwait 1\n"
      "key f6\nkey x\nwait 1\n"
      "canvas back.pgm\n"
      "key alt+x\nkey enter\n";
  ASSERT_EQ(s.run("0", script), 0) << session::Session::read(s.dir / "err.txt");
  const std::string menu = session::Session::read(s.dir / "menu.pgm");
  const std::string mainPage = session::Session::read(s.dir / "main.pgm");
  const std::string taskPage = session::Session::read(s.dir / "tasks.pgm");
  ASSERT_FALSE(menu.empty());
  EXPECT_NE(mainPage, menu);
  EXPECT_NE(taskPage, mainPage);
  EXPECT_EQ(session::Session::read(s.dir / "back.pgm"), menu);
  EXPECT_EQ(session::Session::read(s.dir / "dos.txt").size(), 4000u);
  EXPECT_EQ(showOpeningByte(s), 0);
}

TEST(PagesSession, OpeningScreenOnlyWhenAllowedAndItsKeyDoesNotReachTheMenu) {
  session::Session s;
  // Without bit 15 the first key reaches the menu; with it, the opening
  // screen takes it.
  const std::string script = "key f1\ncanvas first.pgm\nkey esc\nkey alt+x\nkey enter\n";
  ASSERT_EQ(s.run("0", script), 0);
  const std::string help = session::Session::read(s.dir / "first.pgm");
  ASSERT_EQ(s.run("32768",
                  "canvas opening.pgm\nkey f1\nwait 1\ncanvas first.pgm\n"
                  "key alt+x\nkey enter\n"),
            0);
  EXPECT_NE(session::Session::read(s.dir / "opening.pgm"), help);
  EXPECT_NE(session::Session::read(s.dir / "opening.pgm"),
            session::Session::read(s.dir / "first.pgm"));
  EXPECT_NE(session::Session::read(s.dir / "first.pgm"), help);
}

}  // namespace
