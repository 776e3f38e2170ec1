#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "common/bios_data_layout.h"
#include "platform/bios/mouse.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/headless/screen_dumps.h"
#include "platform/vga/vga.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

// A PC whose int 09h and int 08h only record what reaches them, driven by a
// script in virtual time.
class ScriptedPc {
 public:
  explicit ScriptedPc(const std::string& text) {
    std::string error;
    EXPECT_TRUE(script.parseText(text, "t.script", error)) << error;
    pc.setVector(0x09, pc.registerHandler([this](Pc& p, Regs&) { bytes.push_back(p.in8(0x60)); }));
    pc.setVector(0x08, pc.registerHandler([this](Pc&, Regs&) { ++ticks; }));
  }
  // One idle; the key bytes it delivered.
  ScanBytes idle(Poll poll = Poll::Keyboard) {
    bytes.clear();
    pc.idle(poll);
    return bytes;
  }

  platform::ScriptRunner script;
  ScriptedHost host{script};
  std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
  Pc pc{*image, &host};
  ScanBytes bytes;
  int ticks = 0;
};

TEST(ScriptRunner, DeliversEachEventAtItsOwnInputIdle) {
  ScriptedPc m("key shift+c\nkey up\n");
  EXPECT_EQ(m.idle(Poll::Clock), ScanBytes{});  // the clock is no input poll
  EXPECT_EQ(m.ticks, 1);
  EXPECT_EQ(m.idle(), ScanBytes{0x2A});
  EXPECT_EQ(m.idle(Poll::Mouse), ScanBytes{0x2E});
  EXPECT_EQ(m.idle(), ScanBytes{0xAE});
  EXPECT_EQ(m.idle(), ScanBytes{0xAA});
  EXPECT_EQ(m.idle(), (ScanBytes{0xE0, 0x48}));
  EXPECT_EQ(m.idle(), (ScanBytes{0xE0, 0xC8}));
  EXPECT_EQ(m.ticks, 1);  // input takes no time
  EXPECT_TRUE(m.script.finished());
}

TEST(ScriptRunner, WaitLetsTicksPassOnePerIdle) {
  ScriptedPc m("wait 3\nkey a\nwait 2\nwait 0\nkey b\n");
  EXPECT_EQ(m.idle(), ScanBytes{});
  EXPECT_EQ(m.idle(Poll::Clock), ScanBytes{});
  EXPECT_EQ(m.idle(Poll::Mouse), ScanBytes{});
  EXPECT_EQ(m.ticks, 3);
  EXPECT_EQ(m.idle(), ScanBytes{0x1E});  // the wait ends at an input idle: the key acts there
  EXPECT_EQ(m.idle(), ScanBytes{0x9E});
  EXPECT_EQ(m.ticks, 3);
  EXPECT_EQ(m.idle(), ScanBytes{});
  EXPECT_EQ(m.idle(), ScanBytes{});
  EXPECT_EQ(m.idle(), ScanBytes{0x30});
  EXPECT_EQ(m.ticks, 5);
}

TEST(ScriptRunner, ARecordingsTicksPassInItsWaitsOnly) {
  // Ticks the program waited for on the clock count towards the wait that
  // follows; with no wait under way no idle lets one pass, unless the
  // program would never go on without.
  ScriptedPc m("clock 0\ndown a\nwait 2\nup a\ndown b\nup b\n");
  ASSERT_TRUE(m.script.exact());
  EXPECT_EQ(m.idle(), ScanBytes{0x1E});
  EXPECT_EQ(m.idle(Poll::Clock), ScanBytes{});
  EXPECT_EQ(m.idle(Poll::Clock), ScanBytes{});
  EXPECT_EQ(m.ticks, 2);
  EXPECT_EQ(m.idle(Poll::Mouse), ScanBytes{0x9E});
  EXPECT_EQ(m.idle(Poll::Mouse), ScanBytes{0x30});
  EXPECT_EQ(m.ticks, 2);
  for (int i = 0; i < 63; ++i) m.idle(Poll::Clock);
  EXPECT_EQ(m.ticks, 2);
  m.idle(Poll::Clock);
  EXPECT_EQ(m.ticks, 3);
  EXPECT_EQ(m.idle(), ScanBytes{0xB0});
  // A hand-written script plays as ever: its wait starts when it is reached.
  ScriptedPc h("down a\nwait 2\nup a\n");
  h.idle();
  h.idle(Poll::Clock);
  h.idle(Poll::Clock);
  EXPECT_EQ(h.idle(Poll::Mouse), ScanBytes{});
  EXPECT_EQ(h.ticks, 3);
}

TEST(ScriptRunner, ASecondClickWaitsUntilTheFirstReleaseHasBeenSeen) {
  ScriptedPc m("click left\nmove 90 48\nclick left\n");
  ASSERT_TRUE(m.pc.mouse().present());
  m.idle(Poll::Mouse);
  EXPECT_EQ(m.pc.mouse().buttons(), 1);
  m.idle(Poll::Mouse);
  EXPECT_EQ(m.pc.mouse().buttons(), 0);
  // The move waits until the program has come to rest after the click: a
  // move the program's loop saw before the release would cancel the click.
  const uint16_t x = m.pc.mouse().x();
  m.idle(Poll::Mouse);
  EXPECT_EQ(m.pc.mouse().x(), x);
  EXPECT_EQ(m.ticks, 1);
  m.idle(Poll::Keyboard);
  EXPECT_EQ(m.pc.mouse().x(), 80);  // column 10 of the text screen
  EXPECT_EQ(m.ticks, 1);
  // The press waits while the program may still be in the loop that waits
  // for the release; the ticks pass meanwhile.
  while (m.pc.mouse().buttons() == 0 && m.ticks < 100) m.idle(Poll::Mouse);
  EXPECT_GE(m.ticks, 3);
  EXPECT_LT(m.ticks, 10);
  m.idle(Poll::Mouse);
  EXPECT_EQ(m.pc.mouse().buttons(), 0);
  EXPECT_TRUE(m.script.finished());
}

// The exit status of a process that plays `text` and calls `drive`; 100
// when it is still running afterwards. Its messages go nowhere.
int statusOfRun(const std::string& text, const std::function<void(ScriptedPc&)>& drive) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stderr);
    ScriptedPc m(text);
    drive(m);
    _exit(100);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// After a key or a click the mouse waits for the program's rest, as quit
// does: mouse reads alone (the program still busy with what came before)
// do not take them.
TEST(ScriptRunner, TheMouseAfterAKeyOrAClickAndQuitWaitForTheProgramsRest) {
  ScriptedPc m("key a\nmove 90 48\nclick left\nmove 180 96\n");
  const uint16_t x = m.pc.mouse().x();
  EXPECT_EQ(m.idle(Poll::Mouse), ScanBytes{0x1E});
  EXPECT_EQ(m.idle(Poll::Mouse), ScanBytes{0x9E});
  for (int i = 0; i < 10; ++i) m.idle(Poll::Mouse);
  EXPECT_EQ(m.pc.mouse().x(), x);
  m.idle(Poll::Keyboard);
  EXPECT_EQ(m.pc.mouse().x(), 80);
  m.idle(Poll::Mouse);
  m.idle(Poll::Mouse);
  EXPECT_EQ(m.pc.mouse().buttons(), 0);
  for (int i = 0; i < 10; ++i) m.idle(Poll::Mouse);
  EXPECT_EQ(m.pc.mouse().x(), 80);
  m.idle(Poll::Keyboard);
  EXPECT_EQ(m.pc.mouse().x(), 160);

  auto mouseReads = [](ScriptedPc& p) {
    for (int i = 0; i < 100; ++i) p.idle(Poll::Mouse);
  };
  EXPECT_EQ(statusOfRun("quit\n", mouseReads), 100);
  EXPECT_EQ(statusOfRun("quit\n",
                        [&](ScriptedPc& p) {
                          mouseReads(p);
                          p.idle(Poll::Keyboard);
                        }),
            3);
}

// A move names a pixel of the picture a shot shows: in text modes the
// character cell under it, 8 driver positions to a cell; a pixel off the
// picture ends the run with status 2.
TEST(ScriptRunner, AMoveTakesAPixelOfThePictureShown) {
  const struct {
    uint8_t mode;
    int x, y;
    int driverX, driverY;  // -1: refused
  } cases[] = {
      {0x03, 0, 0, 0, 0},         {0x03, 8, 15, 0, 0},        {0x03, 9, 16, 8, 8},
      {0x03, 719, 399, 632, 192}, {0x03, 100, 400, -1, -1},   {0x01, 359, 399, 312, 192},
      {0x01, 360, 0, -1, -1},     {0x12, 639, 479, 639, 479}, {0x12, 640, 0, -1, -1},
  };
  for (const auto& c : cases) {
    const std::string script = "move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
    auto setMode = [&](ScriptedPc& p) {
      Regs r;
      r.ax = c.mode;
      p.pc.interrupt(0x10, r);
      r.ax = 0;  // the driver's reset: the ranges of the new mode
      p.pc.interrupt(0x33, r);
    };
    if (c.driverX < 0) {
      EXPECT_EQ(statusOfRun(script,
                            [&](ScriptedPc& p) {
                              setMode(p);
                              p.idle();
                            }),
                2)
          << script << " in mode " << int(c.mode);
      continue;
    }
    ScriptedPc m(script);
    setMode(m);
    m.idle();
    EXPECT_EQ(m.pc.mouse().x(), c.driverX) << script << " in mode " << int(c.mode);
    EXPECT_EQ(m.pc.mouse().y(), c.driverY) << script << " in mode " << int(c.mode);
  }
}

// A window front-end as the script sees it: it may or may not let a tick
// pass while it sleeps, and records what is passed on to it.
class FakeWindow : public Host {
 public:
  void idle(Pc& pc, Poll) override {
    ++idles;
    if (tickEachIdle) pc.timerTick();
  }
  void pointerMoved(Pc&, int x, int) override { movedX = x; }
  void speakerChanged(Pc&) override { ++speaker; }
  bool tickEachIdle = true;
  int idles = 0, movedX = -1, speaker = 0;
};

TEST(ScriptRunner, InRealTimeWaitsCountTheWindowsTicks) {
  platform::ScriptRunner script;
  std::string error;
  ASSERT_TRUE(script.parseText("wait 2\nkey a\n", "t", error)) << error;
  FakeWindow window;
  ScriptedHost host(script, &window);
  auto image = PcImage::anonymous(PcConfig{});
  Pc pc(*image, &host);
  ScanBytes bytes;
  pc.setVector(0x09, pc.registerHandler([&](Pc& p, Regs&) { bytes.push_back(p.in8(0x60)); }));

  window.tickEachIdle = false;  // woken by something else than the clock
  for (int i = 0; i < 3; ++i) pc.idle(Poll::Keyboard);
  EXPECT_TRUE(bytes.empty());
  window.tickEachIdle = true;
  pc.idle(Poll::Clock);
  pc.idle(Poll::Mouse);
  EXPECT_EQ(window.idles, 5);
  EXPECT_TRUE(bytes.empty());
  pc.idle(Poll::Keyboard);  // the wait is over: the key, and the window is not entered
  EXPECT_EQ(bytes, ScanBytes{0x1E});
  EXPECT_EQ(window.idles, 5);

  host.pointerMoved(pc, 17, 3);
  host.speakerChanged(pc);
  EXPECT_EQ(window.movedX, 17);
  EXPECT_EQ(window.speaker, 1);
}

TEST(ScriptRunner, EndsTheProcessWithTheScriptsStatus) {
  const std::string unwritable = "/nonexistent-morvel-dir/out";
  const struct {
    std::string text;
    int idles;
    int status;  // 100: still running after the idles
  } cases[] = {
      {"key a\n", 2, 100},
      {"key a\n", 3, 3},
      {"", 1, 3},
      {"# only a comment\n", 1, 3},
      {"quit\nkey a\n", 1, 3},
      {"wait 2\n", 2, 100},
      {"wait 2\n", 3, 3},
      {"canvas " + unwritable + "\nkey a\n", 1, 2},
      {"text " + unwritable + "\n", 1, 2},
      {"sounds " + unwritable + "\n", 1, 2},
  };
  for (const auto& c : cases) {
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Quiet: the messages are checked by hand, the status here.
      std::freopen("/dev/null", "w", stderr);
      ScriptedPc m(c.text);
      for (int i = 0; i < c.idles; ++i) m.idle();
      _exit(100);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.text;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.text << " after " << c.idles << " idles";
  }
}

// Dumps and the end of the script wait for a wait for a key, however many
// mouse reads come first; a program that never waits for a key again ends
// the process, with status 3, instead of hanging.
TEST(ScriptRunner, DumpsWaitForAKeyWaitAndAStalledProgramEndsTheRun) {
  support::TempDir dir("morvel-stall");
  const std::string shot = dir.str() + "/s.png";
  const struct {
    const char* name;
    Poll poll;
    int status;  // 100: still running after the idles, 101: the shot came too early
  } cases[] = {
      {"mouse reads only", Poll::Mouse, 3},
      {"clock reads only", Poll::Clock, 3},
      {"a wait for a key", Poll::Keyboard, 3},  // the script runs out
  };
  for (const auto& c : cases) {
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::freopen("/dev/null", "w", stderr);
      ScriptedPc m("key a\nshot " + shot + "\nkey b\n");
      m.idle();  // the key
      for (uint32_t i = 0; i < 2000; ++i) m.idle(c.poll);
      if (access(shot.c_str(), F_OK) == 0 && c.poll != Poll::Keyboard) _exit(101);
      for (uint32_t i = 0; i < ScriptRunner::kMaxTicksStalled; ++i) m.idle(c.poll);
      _exit(100);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.name;
    EXPECT_EQ(access(shot.c_str(), F_OK) == 0, c.poll == Poll::Keyboard) << c.name;
    unlink(shot.c_str());
  }
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Dumps : public ::testing::Test {
 protected:
  std::string path(const char* name) { return dir_ + "/" + name; }

  support::TempDir temp_{"morvel-dumps"};
  std::string dir_ = temp_.str();
  std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
  Pc pc{*image};
  std::string error;
};

TEST_F(Dumps, CanvasHasAColourNumberPerPixelFromThePlanes) {
  // (0,0) colour 15; (9,767) colour 5 = planes 0 and 2; (639,100) colour 8.
  for (int p = 0; p < 4; ++p) pc.vga().setPlaneByte(p, 0, 0x80);
  pc.vga().setPlaneByte(0, 767 * 80 + 1, 0x40);
  pc.vga().setPlaneByte(2, 767 * 80 + 1, 0x40);
  pc.vga().setPlaneByte(3, 100 * 80 + 79, 0x01);
  // Past line 767: not on the canvas.
  pc.vga().setPlaneByte(1, 768 * 80, 0xFF);
  ASSERT_TRUE(writeCanvas(pc, path("c.pgm"), error)) << error;
  std::string pgm = readAll(path("c.pgm"));
  const std::string header = "P5\n640 768\n15\n";
  ASSERT_EQ(pgm.size(), header.size() + 640u * 768u);
  EXPECT_EQ(pgm.substr(0, header.size()), header);
  std::string pixels = pgm.substr(header.size());
  auto at = [&](int x, int y) { return int(uint8_t(pixels[size_t(y) * 640 + x])); };
  EXPECT_EQ(at(0, 0), 15);
  EXPECT_EQ(at(1, 0), 0);
  EXPECT_EQ(at(9, 767), 5);
  EXPECT_EQ(at(8, 767), 0);
  EXPECT_EQ(at(639, 100), 8);
  int nonZero = 0;
  for (char c : pixels) nonZero += c != 0;
  EXPECT_EQ(nonZero, 3);
}

TEST_F(Dumps, TextScreenIsTheRawBytesOfTheModesSegment) {
  const struct {
    uint8_t mode;
    uint8_t rowsMinusOne;
    uint32_t base;
    size_t size;
  } cases[] = {
      {0x03, 24, 0xB8000, 4000},
      {0x07, 24, 0xB0000, 4000},
      {0x03, 49, 0xB8000, 8000},
      {0x12, 29, 0xB8000, 4000},  // graphics: the text page as 80 x 25
  };
  for (uint32_t i = 0; i < 0x8000; ++i) {
    pc.write8(0xB8000 + i, uint8_t(i * 7));
    pc.write8(0xB0000 + i, uint8_t(i * 3));
  }
  for (const auto& c : cases) {
    pc.poke8(bda::kSegment, bda::kVideoMode, c.mode);
    pc.poke16(bda::kSegment, bda::kColumns, 80);
    pc.poke8(bda::kSegment, bda::kRowsLess1, c.rowsMinusOne);
    ASSERT_TRUE(writeTextScreen(pc, path("t.bin"), error)) << error;
    std::string bytes = readAll(path("t.bin"));
    ASSERT_EQ(bytes.size(), c.size) << int(c.mode);
    for (size_t i = 0; i < bytes.size(); ++i) {
      ASSERT_EQ(uint8_t(bytes[i]), pc.read8(uint32_t(c.base + i))) << int(c.mode) << " @" << i;
    }
  }
}

TEST_F(Dumps, ShotIsThePictureShownAsRgb) {
  // DAC entry 0 (3C8h write index, 3C9h red, green, blue): what blank cells show.
  pc.out8(0x3C8, 0);
  pc.out8(0x3C9, 63);
  pc.out8(0x3C9, 0);
  pc.out8(0x3C9, 32);
  pc.write8(0xB8000, 'A');
  pc.write8(0xB8001, 0x07);
  Picture picture;
  pc.vga().render(picture);
  ASSERT_GT(picture.width, 0);
  ASSERT_TRUE(writeShot(pc, path("s.png"), error)) << error;

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, path("s.png").c_str()));
  EXPECT_EQ(png.format & PNG_FORMAT_FLAG_ALPHA, 0u);
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(int(png.width), picture.width);
  ASSERT_EQ(int(png.height), picture.height);
  std::set<uint32_t> colours;
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    uint32_t got = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    ASSERT_EQ(got, picture.pixels[i]) << "pixel " << i;
    colours.insert(got);
  }
  EXPECT_GE(colours.size(), 2u);
}

TEST_F(Dumps, SoundsListsEachToneWithItsLength) {
  auto tone = [&](uint16_t divisor, int ticks) {
    pc.out8(0x43, 0xB6);  // channel 2, low then high byte, square wave
    pc.out8(0x42, uint8_t(divisor));
    pc.out8(0x42, uint8_t(divisor >> 8));
    pc.out8(0x61, uint8_t(pc.in8(0x61) | 3));  // gate and speaker data on
    for (int i = 0; i < ticks; ++i) pc.timerTick();
    pc.out8(0x61, uint8_t(pc.in8(0x61) & ~3));
  };
  // Before any tone: an empty file (no null buffer handed to the C library).
  ASSERT_TRUE(writeSounds(pc, path("t.txt"), error)) << error;
  EXPECT_EQ(readAll(path("t.txt")), "");
  tone(1193, 3);
  tone(0x2000, 1);
  ASSERT_TRUE(writeSounds(pc, path("t.txt"), error)) << error;
  EXPECT_EQ(readAll(path("t.txt")), "1193 3\n8192 1\n");
}

TEST_F(Dumps, FilesThatCannotBeWrittenAreReported) {
  EXPECT_FALSE(writeCanvas(pc, dir_ + "/no/such/dir.pgm", error));
  EXPECT_NE(error.find("cannot write " + dir_ + "/no/such/dir.pgm"), std::string::npos) << error;
  EXPECT_FALSE(writeSounds(pc, dir_, error));
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform

// What a bad line quotes back is fit for a terminal: no raw control bytes,
// and a huge line is cut short.
TEST(ScriptRunner, ErrorsQuoteTheScriptPrintably) {
  platform::ScriptRunner script;
  std::string error;
  EXPECT_FALSE(script.parseText("key \x1b[2J\n", "t", error));
  EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
  EXPECT_NE(error.find("\\x1B[2J"), std::string::npos) << error;
  EXPECT_FALSE(script.parseText("key " + std::string(100000, 'q') + "\n", "t", error));
  EXPECT_LT(error.size(), 400u);
}
