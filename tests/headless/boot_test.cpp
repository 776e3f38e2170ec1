/*
 * Starts machines through bootMachine and checks what each start leaves behind, then checks how
 * chooseHost picks a front-end. The Boot tests share one state, the image file in a temporary
 * folder: it carries the PC's configuration, the path of the last script and its run count from
 * one start to the next, so the order of starts within a test decides the expected sections.
 * Refused starts are checked by status and message. The host choice is checked from plain flags,
 * without touching a real display or console.
 */
#include "platform/host/select/boot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "support/temp_dir.h"

namespace platform {
namespace {

class Boot : public ::testing::Test {
 protected:
  // Builds a name inside the test's own folder without creating anything, so a test can also ask
  // whether a file has appeared there.
  std::string path(const char* name) { return dir_ + "/" + name; }
  std::string write(const char* name, const std::string& text) {
    // The stream is a temporary that dies at the end of this statement. The file is therefore
    // closed and complete before its path is handed to a start.
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
  }
  // Repeated calls in one test name the same pc.img, which is what lets a later start find what an
  // earlier one stored. A test that wants no shared image clears imagePath itself.
  BootSettings settings(const std::string& script = "") {
    BootSettings s;
    s.host = "headless";
    s.imagePath = path("pc.img");
    s.script = script;
    return s;
  }
  // Boots and reports which run section the start plays, or -1 on failure.
  long sectionOfStart(const BootSettings& s) {
    // Local to the call, so this machine is gone before the next start opens the same image.
    Machine m;
    std::string error;
    if (!bootMachine(m, s, error)) {
      ADD_FAILURE() << error;
      return -1;
    }
    return long(m.script->currentSection());
  }

  support::TempDir temp_{"morvel-boot"};
  // Initialised from temp_, so it must stay declared after it: members are built in order of
  // declaration.
  std::string dir_ = temp_.str();
};

TEST_F(Boot, CreatesAndPowersOnTheNamedImage) {
  BootSettings s = settings();
  s.pcOptions = "adapter=ega,mouse=no";
  Machine m;
  std::string error;
  ASSERT_TRUE(bootMachine(m, s, error)) << error;
  EXPECT_EQ(m.image->header().poweredOn, 1);
  EXPECT_EQ(m.pc->config().adapter, Adapter::Ega);
  EXPECT_FALSE(m.pc->config().mouse);
  // The PC must talk to the very host object that the Machine holds.
  EXPECT_EQ(&m.pc->host(), m.host.get());

  // A second start keeps the image's own configuration.
  Machine again;
  // These settings carry no pcOptions, so the EGA adapter found below can come from nowhere but
  // the image. The first machine is still alive here.
  ASSERT_TRUE(bootMachine(again, settings(), error)) << error;
  EXPECT_EQ(again.pc->config().adapter, Adapter::Ega);
}

TEST_F(Boot, WithoutAnImagePathThePcIsPrivate) {
  BootSettings s = settings();
  s.imagePath.clear();
  s.pcOptions = "display=mono";
  Machine m;
  std::string error;
  ASSERT_TRUE(bootMachine(m, s, error)) << error;
  EXPECT_TRUE(m.pc->config().monoDisplay);
  // pc.img is the name settings() had filled in before it was cleared, so this shows that no image
  // was written there after all.
  EXPECT_NE(access(path("pc.img").c_str(), F_OK), 0);
}

// The image remembers one script and how often it has run. The same script again moves on by one
// section, while another script, or a start with none, begins the count anew.
TEST_F(Boot, EachStartWithTheSameScriptPlaysTheNextSection) {
  std::string first = write("a.script", "key a\n---\nkey b\n---\nkey c\n");
  std::string other = write("b.script", "key x\n---\nkey y\n");
  EXPECT_EQ(sectionOfStart(settings(first)), 0);
  EXPECT_EQ(sectionOfStart(settings(first)), 1);
  // The same file under another name is the same script.
  EXPECT_EQ(sectionOfStart(settings(dir_ + "/./a.script")), 2);
  // a.script has two dividers and so sections 0 to 2. The fourth start gets 3, one past the last.
  EXPECT_EQ(sectionOfStart(settings(first)), 3);  // none left: ends at the first poll
  EXPECT_EQ(sectionOfStart(settings(other)), 0);
  EXPECT_EQ(sectionOfStart(settings(first)), 0);
  // Without this start the next line would expect 1: a start with no script also makes the image
  // forget the previous one.
  EXPECT_EQ(sectionOfStart(settings()), 0);
  EXPECT_EQ(sectionOfStart(settings(first)), 0);

  std::string error;
  auto image = PcImage::open(path("pc.img"), error);
  ASSERT_TRUE(image) << error;
  // Just the last start counts, as the one before it had no script.
  EXPECT_EQ(image->header().scriptRuns, 1u);
  char resolved[PATH_MAX];
  // The stored path is the resolved one, which is why the spelling with "/./" above counted as the
  // same script.
  EXPECT_STREQ(image->header().scriptPath, realpath(first.c_str(), resolved));
}

TEST_F(Boot, ADamagedHeaderStillChoosesASection) {
  std::string script = write("a.script", "key a\n---\nkey b\n");
  EXPECT_EQ(sectionOfStart(settings(script)), 0);
  {
    std::string error;
    auto image = PcImage::open(path("pc.img"), error);
    ASSERT_TRUE(image) << error;
    // Filling the whole array leaves no terminating zero, so a reader may not rely on finding one.
    // The run count is set to the largest 32-bit value, where adding one would wrap. The path no
    // longer matches the script, so section 0 is expected.
    std::memset(image->header().scriptPath, 'x', sizeof image->header().scriptPath);
    image->header().scriptRuns = 0xFFFFFFFF;
  }
  EXPECT_EQ(sectionOfStart(settings(script)), 0);
}

TEST_F(Boot, RefusesBadSettingsWithAMessageAndStatus) {
  std::string bad = write("bad.script", "key a\nwait x\n");
  // Long enough to get past the size check, so the contents are what is refused. The eight bytes
  // of short.img fail on size before that.
  std::string foreign = write("foreign.img", std::string(4096 + 0x100000, 'z'));
  std::string shortImage = write("short.img", "MORVELPC");
  // Replayed below on a private PC set up without options, whose configuration differs from the
  // one this line names.
  std::string mono =
      write("mono.script", "clock 0\npc adapter=vga,display=mono,mouse=yes,disks=1\n");
  const struct {
    const char* what;
    BootSettings s;
    // 1 where the settings, the host or the image are at fault, 2 where the script is.
    int status;
    std::string message;
  } cases[] = {
      {"pc options",
       [&] {
         auto s = settings();
         s.pcOptions = "adapter=tga";
         return s;
       }(),
       1, "MORVEL_PC: adapter"},
      {"host",
       [&] {
         auto s = settings();
         s.host = "x11";
         return s;
       }(),
       1, "MORVEL_HOST must be sdl, terminal or headless, not \"x11\""},
      {"foreign image",
       [&] {
         auto s = settings();
         s.imagePath = foreign;
         return s;
       }(),
       1, "is not a Morvel PC image"},
      {"short image",
       [&] {
         auto s = settings();
         s.imagePath = shortImage;
         return s;
       }(),
       1, "has the wrong size"},
      {"image folder",
       [&] {
         auto s = settings();
         s.imagePath = dir_ + "/none/pc.img";
         return s;
       }(),
       1, "cannot create the PC image"},
      {"bad script", settings(bad), 2, bad + " line 2: wait"},
      {"missing script", settings(path("none.script")), 2, "cannot read the input script"},
      {"a recording made on another PC",
       [&] {
         auto s = settings(mono);
         s.imagePath.clear();
         return s;
       }(),
       2, "was recorded on a PC of adapter=vga,display=mono,mouse=yes,disks=1: replay it with"},
  };
  // The cases that keep the default image path also prove the order of checks: none of them may
  // have created pc.img by the time the loop ends.
  for (const auto& c : cases) {
    Machine m;
    std::string error;
    EXPECT_FALSE(bootMachine(m, c.s, error)) << c.what;
    EXPECT_EQ(m.failureStatus, c.status) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  // A refused script leaves the image untouched.
  EXPECT_NE(access(path("pc.img").c_str(), F_OK), 0);
}

// An empty host asks for a choice, and the flags are tried in the order of the test's name. A
// named host is returned as it is, whatever the flags say.
TEST(ChooseHost, ADisplayThenTheConsoleThenATerminalThenHeadless) {
  const struct {
    const char* host;
    bool display, console, drm, terminal;
    const char* chosen;
  } cases[] = {
      {"", true, false, false, true, "sdl"},
      {"", false, true, true, true, "console"},
      {"", false, true, false, true, "terminal"},  // a console without DRM access
      {"", false, false, false, true, "terminal"},
      {"", false, false, false, false, "headless"},
      {"terminal", true, false, false, false, "terminal"},  // forced: tried, and says why
      {"headless", true, true, true, true, "headless"},
      {"sdl", false, false, false, true, "sdl"},
  };
  for (const auto& c : cases) {
    BootSettings s;
    s.host = c.host;
    s.displayAvailable = c.display;
    s.virtualConsole = c.console;
    s.drmAccess = c.drm;
    s.terminal = c.terminal;
    std::string error;
    std::string chosen = chooseHost(s, error);
#if !defined(MORVEL_HAVE_SDL)
    // Builds without SDL cannot offer these two hosts, so their rows are left unchecked.
    if (std::string(c.chosen) == "sdl" || std::string(c.chosen) == "console") continue;
#endif
    EXPECT_EQ(chosen, c.chosen) << c.host << " " << c.display << c.console << c.drm << c.terminal;
  }
}

// A host asked for by name is not replaced by another when it cannot start: here headless would
// have worked, yet the start fails.
TEST(ChooseHost, AForcedTerminalThatCannotStartSaysWhyAndFails) {
  BootSettings s;
  s.host = "terminal";
  Machine m;
  std::string error;
  // The tests run with no terminal on standard input, or one that is not ours.
  if (isatty(STDIN_FILENO)) GTEST_SKIP() << "standard input is a terminal";
  EXPECT_FALSE(bootMachine(m, s, error));
  EXPECT_EQ(m.failureStatus, 1);
  EXPECT_EQ(error, "MORVEL_HOST=terminal: standard input is not a terminal");
}

}  // namespace
}  // namespace platform
