// The recording: what the program received, as the script lines that give it
// again, written as it comes, into a file that was not there before.
#include "platform/host/core/recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "platform/bios/timer.h"
#include "platform/host/core/front_end_core.h"
#include "platform/host/headless/screen_dumps.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "support/temp_dir.h"

namespace platform::core {
namespace {

// Reads in binary through a stream of its own, so a test can look at the file while a Recorder
// still has it open and sees just the bytes that have reached it. A file that cannot be opened
// reads as an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RecorderTest : public ::testing::Test {
 protected:
  std::string path() const { return (dir / "session.txt").string(); }
  support::TempDir dir{"morvel-recorder"};
  // Declared before pc, which is built from it: members are built in this order and destroyed in
  // reverse.
  std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
  Pc pc{*image};
};

TEST_F(RecorderTest, WritesWhatTheProgramGotAsTheLinesThatGiveItAgain) {
  // The cases share one pc and none of them draws on it, so a digest taken once here is what a
  // rest should write.
  const std::string digest = "expect " + digestText(screenDigest(pc)) + "\n";
  const struct {
    const char* what;
    std::function<void(Recorder&, Pc&)> events;
    std::string lines;
  } cases[] = {
      {"named keys, grey ones too",
       [](Recorder& r, Pc&) {
         r.key({0x1E}, 'a');
         // A release is the press code with bit 7 set: 1E becomes 9E and, after the E0 prefix, 48
         // becomes C8.
         r.key({0x9E}, 0);
         r.key({0xE0, 0x48}, 0);
         r.key({0xE0, 0xC8}, 0);
       },
       "down a\nup a\ndown up\nup up\n"},
      {"keys no name sends, and another layout's characters, as their bytes",
       [](Recorder& r, Pc&) {
         r.key({0xE0, 0x1D}, 0);  // the right Ctrl
         r.key({0x10}, 'a');      // Q of a French keyboard
         r.key({0x1E}, 'A');      // caps lock: not what Shift would give
       },
       "scan E0 1D\nscan 10 char 97\nscan 1E char 65\n"},
      {"Shift held: the US layout's shifted characters are its own",
       [](Recorder& r, Pc&) {
         r.key({0x36}, 0);
         // With Shift down, scan code 02 with '!' is what the US layout gives for the 1 key, so
         // the name is enough. Once B6 has let Shift go, the same pair no longer fits that layout
         // and is written as bytes.
         r.key({0x02}, '!');
         r.key({0xB6}, 0);
         r.key({0x02}, '!');
       },
       "down rshift\ndown 1\nup rshift\nscan 02 char 33\n"},
      {"ticks before input become a wait; a hand-over's ticks come before its input",
       [](Recorder& r, Pc&) {
         r.ticks(2);
         r.ticks(3);
         r.button(0, true);
         // Input between handOver(true) and handOver(false) is held back until the ticks are
         // known: the 4 ticks reported after the release still become the wait in front of it.
         r.handOver(true);
         r.button(0, false);
         r.ticks(4);
         r.handOver(false);
         r.close();
       },
       "wait 5\npress left\nwait 4\nrelease left\nclose\n"},
      {"the pointer once a position, on the picture",
       [](Recorder& r, Pc&) {
         r.motion(10, 20);
         r.motion(10, 20);
         // Brought to the nearest edge: 700 becomes 639 and -3 becomes 0.
         r.motion(700, -3);
         r.button(1, true);
       },
       "move 10 20\nmove 639 0\npress right\n"},
      {"the screen once at each rest after input, after its ticks",
       [](Recorder& r, Pc& p) {
         // Nothing was input yet, so this rest writes nothing. The last one writes nothing either,
         // as a tick alone does not call for the screen again, and that tick stays unwritten
         // because no input follows it.
         r.rest(p);
         r.key({0x1C}, 13);
         r.ticks(7);
         r.rest(p);
         r.ticks(1);
         r.rest(p);
       },
       "down enter\nwait 7\n" + digest},
      {"a console's section: input only",
       [](Recorder& r, Pc& p) {
         r.followProgram();
         r.ticks(9);
         r.key({0x23}, 'h');
         r.rest(p);
         r.handOver(true);
         r.ticks(1);
         r.key({0xA3}, 0);
         r.handOver(false);
       },
       "# console\ndown h\nup h\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A new name for each case, since open refuses a file that exists when its second argument is
    // false.
    const std::string file = (dir / ("case" + std::to_string(n++))).string();
    {
      // The Recorder is gone before the file is read, and a new one for each case carries over no
      // held Shift, pointer position or pending ticks.
      Recorder r;
      std::string error;
      ASSERT_TRUE(r.open(file, false, error)) << error;
      r.begin(1234);
      c.events(r, pc);
    }
    EXPECT_EQ(readAll(file), "clock 1234\n" + c.lines) << c.what;
  }
}

TEST_F(RecorderTest, EachLineIsInTheFileAsSoonAsItHappened) {
  Recorder r;
  std::string error;
  ASSERT_TRUE(r.open(path(), false, error)) << error;
  r.begin(0, &pc.config());
  // These ticks are held until the key comes, so the first read below must not find them.
  r.ticks(3);
  const std::string start = "clock 0\npc adapter=vga,display=colour,mouse=yes,disks=1\n";
  EXPECT_EQ(readAll(path()), start);
  r.key({0x01}, 27);
  EXPECT_EQ(readAll(path()), start + "wait 3\ndown esc\n");
  // The user's own to read.
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::status(path()).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
}

TEST_F(RecorderTest, NeverOverwritesAFileButTheLaunchersSessionGrowsBySections) {
  {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // open looks at it.
    std::ofstream(path()) << "precious\n";
    Recorder r;
    std::string error;
    EXPECT_FALSE(r.open(path(), false, error));
    EXPECT_NE(error.find("the recording " + path() + " exists already"), std::string::npos)
        << error;
    EXPECT_EQ(readAll(path()), "precious\n");
  }
  std::filesystem::remove(path());
  {
    Recorder r;
    std::string error;
    EXPECT_FALSE(r.open(path(), true, error)) << "a session's file is the launcher's to create";
  }
  std::ofstream(path()).close();  // as the launcher creates it
  // The first round finds an empty file and writes no separator; the second finds lines there and
  // puts "---" before its own.
  for (uint32_t start : {10u, 20u}) {
    Recorder r;
    std::string error;
    ASSERT_TRUE(r.open(path(), true, error)) << error;
    r.begin(start);
    r.key({0x0F}, 9);
  }
  EXPECT_EQ(readAll(path()), "clock 10\ndown tab\n---\nclock 20\ndown tab\n");
}

// A real-time front-end whose user presses A while it sleeps at rest, two
// ticks after the last thing that happened.
struct LateKeyFace : FrontEndCore::Face {
  FrontEndCore* core = nullptr;
  bool pressed = false;
  void read(Pc&, int timeoutMs) override {
    // A timeout of 0 is only a look at the input. The key has to arrive in a read that may sleep,
    // and just once.
    if (timeoutMs == 0 || pressed) return;
    // At about 54.9 ms a tick, 125 ms takes in two ticks (109.9 ms) and stops short of the third
    // (164.8 ms).
    std::this_thread::sleep_for(std::chrono::milliseconds(125));
    core->input().key({0x1E}, {0x9E});
    pressed = true;
  }
  void present(Pc&, bool) override {}
};

TEST_F(RecorderTest, TheTicksAFrontEndSleptThroughComeBeforeTheInputThatWokeIt) {
  for (bool limited : {false, true}) {
    SCOPED_TRACE(limited ? "a replay's clock that grants none" : "the real clock");
    const std::string file = (dir / (limited ? "limited" : "free")).string();
    LateKeyFace face;
    FrontEndCore core(face, {});
    face.core = &core;
    if (limited) core.clock().pause([] { return true; });
    {
      Recorder r;
      std::string error;
      ASSERT_TRUE(r.open(file, false, error)) << error;
      setInputTap(&r);
      core.start(pc);
      uint32_t before = pc.timer().tickCount();
      r.begin(before);
      for (int i = 0; i < 4; ++i) core.idle(pc, Poll::Keyboard);
      // The count stands still exactly when the clock is limited; on the real clock the sleep must
      // have moved it.
      EXPECT_EQ(pc.timer().tickCount() == before, limited);
    }
    std::string text = readAll(file);
    size_t key = text.find("down a\n");
    ASSERT_NE(key, std::string::npos) << text;
    std::string before = text.substr(0, key);
    // The search starts at size - 2 to step over the newline that ends the last line. In "clock
    // 5\nwait 2\n", 15 characters, it starts at 13, finds the newline at 7 and gives 8, the start
    // of "wait 2".
    size_t lineStart = before.rfind('\n', before.size() - 2) + 1;
    EXPECT_EQ(before.substr(lineStart, 5) == "wait ", !limited) << text;
    // Then the screen, once the program waits again with nothing on its way.
    EXPECT_EQ(text.find("expect ", key), key + 7) << text;
  }
}

}  // namespace
}  // namespace platform::core
