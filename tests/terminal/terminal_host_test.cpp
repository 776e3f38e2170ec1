// The terminal front-end driving a pseudo-terminal: what it draws, decoded
// as the terminal would, and what the terminal's keys and mouse reports
// become on the PC.
#include "platform/host/terminal/terminal_host.h"

#include <chafa.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sixel/sixel.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/bios/mouse.h"
#include "platform/bios/system_services.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "platform/vga/vga.h"
#include "terminal/fake_terminal.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

struct Session {
  explicit Session(int cols, int rows, test::FakeTerminal::Answers a = {},
                   const char* term = "xterm-256color", const char* colorTerm = "truecolor",
                   bool utf8Locale = true)
      : terminal(cols, rows, a) {
    TerminalHost::Settings s;
    s.in = s.out = terminal.slave();
    s.utf8Locale = utf8Locale;
    s.probeTimeoutMs = 300;
    s.term = term;
    s.colorTerm = colorTerm;
    std::string error;
    host = TerminalHost::open(pc, s, error);
    EXPECT_TRUE(host) << error;
    if (host) pc.setHost(host.get());
    // The tests idle as the program's key wait does, which never sleeps
    // past a tick with this.
    if (host) host->keepTicking();
    terminal.drain();
  }
  ~Session() {
    pc.setHost(nullptr);
    host.reset();
  }
  void setMode(uint8_t mode) {
    Regs r;
    r.ax = mode;
    pc.interrupt(0x10, r);
  }
  // Idles as the program's wait for input does, until `done` or a second.
  template <typename Done>
  void idleUntil(Done done) {
    auto until = std::chrono::steady_clock::now() + 1s;
    while (!done() && std::chrono::steady_clock::now() < until) host->idle(pc, Poll::Keyboard);
  }

  std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
  Pc pc{*image};
  test::FakeTerminal terminal;
  std::unique_ptr<TerminalHost> host;
};

// The screen a sixel terminal shows after `out`: each image decoded where
// the cursor stood, on a canvas of the terminal's pixels.
struct Glass {
  int w, h, cellW, cellH;
  std::vector<uint32_t> px;
  Glass(int cols, int rows, int cw, int ch)
      : w(cols * cw), h(rows * ch), cellW(cw), cellH(ch), px(size_t(w) * h, 0xFF00FF) {}

  int images = 0;
  void apply(const std::string& out) {
    int row = 0, col = 0;
    size_t i = 0;
    while (i < out.size()) {
      if (out.compare(i, 2, "\033[") == 0) {
        size_t end = test::csiEnd(out, i);
        if (end == std::string::npos) break;
        if (out[end] == 'H') test::cursorPosition(out, i, row, col);
        i = end + 1;
      } else if (out.compare(i, 2, "\033P") == 0) {
        size_t end = out.find("\033\\", i);
        if (end == std::string::npos) break;
        decodeAt(out.substr(i, end + 2 - i), col * cellW, row * cellH);
        i = end + 2;
      } else {
        ++i;
      }
    }
  }
  void decodeAt(std::string sixel, int x0, int y0) {
    unsigned char *pixels = nullptr, *palette = nullptr;
    int pw = 0, ph = 0, ncolors = 0;
    SIXELSTATUS st =
        sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()), int(sixel.size()), &pixels,
                         &pw, &ph, &palette, &ncolors, nullptr);
    ASSERT_TRUE(SIXEL_SUCCEEDED(st));
    ++images;
    for (int y = 0; y < ph && y0 + y < h; ++y) {
      for (int x = 0; x < pw && x0 + x < w; ++x) {
        int c = pixels[size_t(y) * pw + x];
        const unsigned char* p = &palette[c * 3];
        px[size_t(y0 + y) * w + x0 + x] = uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
      }
    }
    free(pixels);
    free(palette);
  }
};

// Sixel colours are in percent: equal within the rounding of that.
bool close(uint32_t a, uint32_t b) {
  for (int s = 0; s < 24; s += 8) {
    if (std::abs(int(a >> s & 0xFF) - int(b >> s & 0xFF)) > 3) return false;
  }
  return true;
}

// Compares the decoded glass with the display scaled by the factor; the
// number of pixels that differ.
long mismatches(const Glass& g, const Picture& pic, const term::PictureEncoder& e) {
  int s = e.factor(), x0 = e.col0() * g.cellW, y0 = e.row0() * g.cellH;
  long bad = 0;
  for (int y = 0; y < pic.height * s; ++y) {
    for (int x = 0; x < pic.width * s; ++x) {
      uint32_t want = pic.pixels[size_t(y / s) * pic.width + x / s];
      if (!close(g.px[size_t(y0 + y) * g.w + x0 + x], want)) ++bad;
    }
  }
  return bad;
}

// A picture with many colours and edges: stripes of every colour number
// and a checker in one corner.
void drawPattern(Vga& vga) {
  for (int y = 0; y < 480; ++y) {
    for (int b = 0; b < 80; ++b) {
      int colour = (b / 5 + y / 30) & 15;
      if (b < 8 && y < 64) colour = ((b + y) & 1) ? 15 : 1;
      for (int p = 0; p < 4; ++p) {
        vga.setPlaneByte(p, uint16_t(y * 80 + b), (colour >> p & 1) ? 0xFF : 0x00);
      }
    }
  }
}

TEST(TerminalPicture, SixelFramesDecodeToTheDisplayScaledPixelForPixel) {
  // 170 x 62 cells of 8 x 16: room for the picture twice its size.
  Session s(170, 62);
  ASSERT_TRUE(s.host);
  EXPECT_TRUE(s.host->capabilities().sixel);
  EXPECT_EQ(s.host->encoder().graphics(), term::Graphics::Sixel);
  EXPECT_EQ(s.host->encoder().factor(), 2);
  s.setMode(0x12);
  drawPattern(s.pc.vga());
  s.host->presentNow(s.pc);
  Glass glass(170, 62, 8, 16);
  glass.apply(s.terminal.drain());
  Picture pic;
  s.pc.vga().render(pic);
  ASSERT_EQ(pic.width, 640);
  EXPECT_EQ(mismatches(glass, pic, s.host->encoder()), 0);

  // A small change (a pointer's worth) sends one small image.
  for (int y = 200; y < 216; ++y) s.pc.vga().setPlaneByte(0, uint16_t(y * 80 + 40), 0x5A);
  glass.images = 0;
  s.host->presentNow(s.pc);
  std::string out = s.terminal.drain();
  EXPECT_LT(out.size(), 4096u);
  glass.apply(out);
  EXPECT_LE(glass.images, 2);
  s.pc.vga().render(pic);
  EXPECT_EQ(mismatches(glass, pic, s.host->encoder()), 0);
}

TEST(TerminalPicture, TextModeIsCellsInCodePage437) {
  Session s(100, 30);
  ASSERT_TRUE(s.host);
  s.setMode(0x03);
  uint8_t* text = s.pc.memory() + 0xB8000;
  const uint8_t line[] = {0xC9, 0xCD, 'A', 0x82, 0xB0, 0x03};
  for (size_t i = 0; i < sizeof line; ++i) {
    text[i * 2] = line[i];
    text[i * 2 + 1] = i == 2 ? 0x9E : 0x1F;  // blinking yellow on blue for the A
  }
  s.host->presentNow(s.pc);
  std::string out = s.terminal.drain();
  EXPECT_NE(out.find("\u2554\u2550"), std::string::npos);  // box drawing
  EXPECT_NE(out.find("5;38;2;255;255;85;48;2;0;0;170mA"), std::string::npos);
  EXPECT_NE(out.find("\u00E9\u2591\u2665"), std::string::npos);  // é, shade, heart
}

TEST(TerminalPicture, ATerminalTooSmallForTheTextScreenAsksToBeEnlargedAndWaits) {
  Session small(60, 20);
  ASSERT_TRUE(small.host);
  small.setMode(0x03);
  small.pc.memory()[0xB8000] = 0xC9;
  small.host->presentNow(small.pc);
  std::string out = small.terminal.drain();
  EXPECT_NE(out.find("enlarge the terminal to 80 x 25"), std::string::npos);
  EXPECT_EQ(out.find("\u2554"), std::string::npos);

  // A key typed meanwhile waits: what it does could not be seen.
  FarPtr bios = small.pc.vector(0x09);
  std::vector<uint8_t> codes;
  small.pc.setVector(0x09, small.pc.registerHandler([&](Pc& p, Regs& r) {
    codes.push_back(p.in8(0x60));
    p.callFar(bios, r);
  }));
  small.terminal.type("a");
  for (int i = 0; i < 10; ++i) small.host->idle(small.pc, Poll::Keyboard);
  EXPECT_TRUE(codes.empty());

  // Enlarged: the screen is drawn and the key arrives.
  small.terminal.resize(100, 30);
  raise(SIGWINCH);
  small.idleUntil([&] { return codes.size() >= 2; });
  EXPECT_EQ(codes.size(), 2u);
  out = small.terminal.drain();
  EXPECT_NE(out.find("\u2554"), std::string::npos);
}

// What a terminal shows as text: the characters written, escape sequences
// left out.
std::string plainText(const std::string& out) {
  static const std::regex escapes("\033\\[[0-9;?]*[A-Za-z]");
  return std::regex_replace(out, escapes, "");
}

TEST(TerminalPicture, WithoutPixelsTheTextOfAGraphicsScreenIsText) {
  // A plain terminal, a 256-colour one, and the Linux console with only
  // the half blocks in its font: the words are text in all of them.
  const struct {
    const char* term;
    const char* colorTerm;
    const char* colour;  // how the grey of the letters' paper is written
    bool halfBlocksOnly;
  } cases[] = {
      {"xterm-256color", "truecolor", "48;2;170;170;170", false},
      {"xterm-256color", "", "48;5;248", false},
      {"linux", "", "47", true},
  };
  test::FakeTerminal::Answers noSixel;
  noSixel.sixel = false;
  for (const auto& c : cases) {
    Session s(80, 25, noSixel, c.term, c.colorTerm);
    ASSERT_TRUE(s.host);
    EXPECT_EQ(s.host->encoder().graphics(), term::Graphics::Symbols);
    ASSERT_TRUE(s.host->textCells()) << c.term;
    s.setMode(0x12);
    // A grey band with a word in the BIOS's graphics font (8 x 16 after the
    // mode switch), and a checker beside it.
    for (int y = 0; y < 480; ++y) {
      for (int b = 0; b < 80; ++b) {
        bool grey = y >= 48 && y < 96;
        uint8_t v = grey ? 0xFF : (y & 1 ? 0xAA : 0x55);
        for (int p = 0; p < 4; ++p) {
          s.pc.vga().setPlaneByte(p, uint16_t(y * 80 + b), grey && p < 3 ? v : grey ? 0 : v);
        }
      }
    }
    Regs r;
    r.ax = 0x0200;
    r.dx = 0x0305;  // row 3, column 5
    s.pc.interrupt(0x10, r);
    for (char ch : std::string("Hello, world")) {
      r.ax = uint16_t(0x0900 | uint8_t(ch));
      r.bx = 0x0004;  // red
      r.cx = 1;
      s.pc.interrupt(0x10, r);
      r.ax = 0x0300;
      r.bx = 0;
      s.pc.interrupt(0x10, r);
      r.dx = uint16_t(r.dx + 1);
      r.ax = 0x0200;
      s.pc.interrupt(0x10, r);
    }
    s.host->presentNow(s.pc);
    std::string out = s.terminal.drain();
    EXPECT_NE(plainText(out).find("Hello, world"), std::string::npos) << c.term;
    EXPECT_NE(out.find(c.colour), std::string::npos) << c.term;
    // A mode of another width (320 x 200) is the picture in symbols alone,
    // with the note under it.
    if (c.halfBlocksOnly) {
      s.setMode(0x0D);
      for (int p = 0; p < 4; ++p) {
        for (int i = 0; i < 40 * 200; ++i)
          s.pc.vga().setPlaneByte(p, uint16_t(i), p == 2 ? 0xFF : 0);
      }
      s.host->presentNow(s.pc);
      std::string small = s.terminal.drain();
      EXPECT_NE(small.find("41m "), std::string::npos);  // red blanks
      EXPECT_NE(small.find("Drawn in symbols"), std::string::npos);
    }
    if (c.halfBlocksOnly) {
      for (const char* quarter : {"\u2596", "\u2597", "\u2598", "\u259D", "\u2582", "\u258E"}) {
        EXPECT_EQ(out.find(quarter), std::string::npos) << quarter;
      }
    }
  }
}

TEST(TerminalPicture, SixteenColourSymbolsKeepThePcsColours) {
  // TERM=screen without COLORTERM (tmux after su -): 16 colours, in a
  // terminal too small for the text grid and in one large enough.
  test::FakeTerminal::Answers noSixel;
  noSixel.sixel = false;
  for (int cols : {40, 80}) {
    Session s(cols, cols / 3 + 12, noSixel, "screen", "");
    ASSERT_TRUE(s.host);
    EXPECT_EQ(s.host->textCells() != nullptr, cols == 80);
    s.setMode(0x12);
    // Grey above, maroon below.
    for (int y = 0; y < 480; ++y) {
      int colour = y < 240 ? 7 : 4;
      for (int b = 0; b < 80; ++b) {
        for (int p = 0; p < 4; ++p) {
          s.pc.vga().setPlaneByte(p, uint16_t(y * 80 + b), (colour >> p & 1) ? 0xFF : 0);
        }
      }
    }
    s.host->presentNow(s.pc);
    std::string out = s.terminal.drain();
    // ANSI 7 (grey) and 1 (maroon), never their bright forms 15 and 9.
    std::regex sgr("\033\\[0;(?:5;)?(\\d+);(\\d+)m");
    std::set<std::string> seen;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), sgr); it != std::sregex_iterator();
         ++it) {
      seen.insert((*it)[1].str());
      seen.insert((*it)[2].str());
    }
    std::string all;
    for (const std::string& v : seen) all += v + " ";
    EXPECT_TRUE(seen.count("47") || seen.count("37")) << cols << ": " << all;
    EXPECT_TRUE(seen.count("41") || seen.count("31")) << cols;
    for (const char* bright : {"97", "107", "91", "101"}) {
      EXPECT_FALSE(seen.count(bright)) << cols << ": " << all;
    }
    // Too small for the text grid: the note says what would show it.
    EXPECT_EQ(out.find("Enlarge to 80 x 25 to read the text") != std::string::npos, cols == 40);
  }
}

TEST(TerminalPicture, WithoutAUtf8LocaleTheTerminalIsAskedAndAsciiWrittenWhereItMustBe) {
  const struct {
    int column;  // where the terminal's cursor went after a two-byte character
    bool utf8;
    int cols, rows;  // below 80 x 25 the picture is symbols alone
  } cases[] = {{2, true, 80, 25}, {3, false, 80, 25}, {0, true, 80, 25}, {3, false, 40, 15}};
  auto highBytes = [](const std::string& out) {
    bool high = false;
    for (char ch : out) high = high || (static_cast<unsigned char>(ch) >= 0x80);
    return high;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + " at " + std::to_string(c.cols));
    test::FakeTerminal::Answers a;
    a.sixel = false;
    a.utf8Column = c.column;
    Session s(c.cols, c.rows, a, "xterm", "", false);
    ASSERT_TRUE(s.host);
    EXPECT_EQ(s.host->utf8(), c.utf8);
    if (c.cols >= 80) {
      // A text screen with a frame and a word.
      s.setMode(0x03);
      uint8_t* text = s.pc.memory() + 0xB8000;
      const uint8_t line[] = {0xC9, 0xCD, 'O', 'K', 0xB0};
      for (size_t i = 0; i < sizeof line; ++i) {
        text[i * 2] = line[i];
        text[i * 2 + 1] = 0x1F;
      }
      s.host->presentNow(s.pc);
      std::string out = s.terminal.drain();
      EXPECT_EQ(highBytes(out), c.utf8);
      EXPECT_NE(out.find(c.utf8 ? "\u2554\u2550OK\u2591" : "+-OK "), std::string::npos);
    }
    // A graphics screen of stripes: symbols, or coloured blanks in ASCII.
    s.setMode(0x12);
    for (int y = 0; y < 480; ++y) {
      for (int b = 0; b < 80; ++b) {
        for (int p = 0; p < 4; ++p) s.pc.vga().setPlaneByte(p, uint16_t(y * 80 + b), 0x0F);
      }
    }
    s.host->presentNow(s.pc);
    std::string out = s.terminal.drain();
    EXPECT_GT(out.size(), 200u);
    EXPECT_EQ(highBytes(out), c.utf8);
  }
}

// The bytes of set-1 scan codes that reach int 09h.
struct ScanRecorder {
  std::vector<uint8_t> codes;
  explicit ScanRecorder(Pc& pc) {
    FarPtr bios = pc.vector(0x09);
    pc.setVector(0x09, pc.registerHandler([this, bios](Pc& p, Regs& r) {
      codes.push_back(p.in8(0x60));
      p.callFar(bios, r);
    }));
  }
};

std::string hex(const std::vector<uint8_t>& v) {
  std::string s;
  char b[4];
  for (uint8_t c : v) {
    std::snprintf(b, sizeof b, "%02X ", c);
    s += b;
  }
  return s;
}

TEST(TerminalInput, KeysAndMouseReportsReachTheKeyboardBiosAndTheDriver) {
  const struct {
    const char* what;
    bool kitty;
    std::string bytes;
    std::vector<uint8_t> codes;
  } cases[] = {
      {"a letter", false, "a", {0x1E, 0x9E}},
      {"upper case: Shift around it", false, "A", {0x2A, 0x1E, 0x9E, 0xAA}},
      {"Esc alone", false, "\033", {0x01, 0x81}},
      {"Alt+X as ESC x", false, "\033x", {0x38, 0x2D, 0xAD, 0xB8}},
      {"Alt+X as 8-bit meta", false, "\xF8", {0x38, 0x2D, 0xAD, 0xB8}},
      {"Ctrl+Up", false, "\033[1;5A", {0x1D, 0xE0, 0x48, 0xE0, 0xC8, 0x9D}},
      {"Shift+Tab", false, "\033[Z", {0x2A, 0x0F, 0x8F, 0xAA}},
      {"F1 (SS3)", false, "\033OP", {0x3B, 0xBB}},
      {"F12 with Shift", false, "\033[24;2~", {0x2A, 0x58, 0xD8, 0xAA}},
      {"PgDn", false, "\033[6~", {0xE0, 0x51, 0xE0, 0xD1}},
      {"Enter, Backspace", false, "\r\x7F", {0x1C, 0x9C, 0x0E, 0x8E}},
      {"a letter of code page 437 in UTF-8: Alt and 130 on the keypad",
       false,
       "\xC3\xA9",
       {0x38, 0x4F, 0xCF, 0x51, 0xD1, 0x52, 0xD2, 0xB8}},
      {"a character code page 437 lacks is dropped",
       false,
       "\xE2\x82\xAC"
       "a",
       {0x1E, 0x9E}},
      {"kitty: Shift press, u, Shift release",
       true,
       "\033[57441u\033[117;2u\033[117;2:3u\033[57441;2:3u",
       {0x2A, 0x16, 0x96, 0xAA}},
      {"kitty: Shift held shows the lower half: press alone", true, "\033[57441;2u", {0x2A}},
      {"kitty: Enter press and release", true, "\033[13u\033[13;1:3u", {0x1C, 0x9C}},
      {"kitty: F8 with its release", true, "\033[19~\033[19;1:3~", {0x42, 0xC2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::FakeTerminal::Answers a;
    a.kittyKeyboard = c.kitty;
    Session s(100, 40, a);
    ASSERT_TRUE(s.host);
    EXPECT_EQ(s.host->capabilities().kittyKeyboard, c.kitty);
    ScanRecorder rec(s.pc);
    s.terminal.type(c.bytes);
    s.idleUntil([&] { return rec.codes.size() >= c.codes.size(); });
    // A little more, so that nothing extra comes after.
    for (int i = 0; i < 5; ++i) s.host->idle(s.pc, Poll::Keyboard);
    EXPECT_EQ(hex(rec.codes), hex(c.codes));
  }

  // SGR mouse reports: cells mapped to the picture, the press held until
  // the program has seen it for a tick, then the release.
  Session s(100, 40);
  ASSERT_TRUE(s.host);
  s.setMode(0x12);
  Regs r;
  r.ax = 0;
  s.pc.interrupt(0x33, r);
  s.host->presentNow(s.pc);
  const term::PictureEncoder& e = s.host->encoder();
  int col = e.col0() + 12, row = e.row0() + 7;  // 1-based: the picture's cell 11, 6
  s.terminal.type("\033[<35;" + std::to_string(col) + ";" + std::to_string(row) + "M");
  s.idleUntil([&] { return s.pc.mouse().glassX() != 320; });
  EXPECT_EQ(s.pc.mouse().glassX(), (11 * 8 + 4) / e.factor());
  EXPECT_EQ(s.pc.mouse().glassY(), (6 * 16 + 8) / e.factor());
  s.terminal.type("\033[<2;" + std::to_string(col) + ";" + std::to_string(row) + "M\033[<2;" +
                  std::to_string(col) + ";" + std::to_string(row) + "m");
  s.idleUntil([&] { return s.pc.mouse().buttons() != 0; });
  EXPECT_EQ(s.pc.mouse().buttons(), 2);  // the right button, held
  s.idleUntil([&] { return s.pc.mouse().buttons() == 0; });
  EXPECT_EQ(s.pc.mouse().buttons(), 0);
}

// A dropped connection must not take unsaved entries with it: the host asks
// the program to close twice at once, which saves and ends, and keeps running
// to let it.
TEST(TerminalInput, AHangUpForcesTheProgramsCloseInsteadOfEndingIt) {
  Session s(100, 40);
  ASSERT_TRUE(s.host);
  s.terminal.hangUp();
  for (int i = 0; i < 5; ++i) s.host->idle(s.pc, Poll::Keyboard);
  Regs r;
  r.ax = kCloseRequestsService;
  s.pc.interrupt(0x15, r);
  EXPECT_EQ(r.cx, 2);
}

TEST(TerminalSound, WithoutASoundDeviceTheBeepIsTheTerminalsBell) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Session s(100, 40);
  ASSERT_TRUE(s.host);
  auto beep = [&] {
    s.pc.out8(0x43, 0xB6);
    s.pc.out8(0x42, 0xA9);  // about 880 Hz
    s.pc.out8(0x42, 0x04);
    s.pc.out8(0x61, uint8_t(s.pc.in8(0x61) | 3));
    s.pc.out8(0x61, uint8_t(s.pc.in8(0x61) & ~3));
  };
  beep();
  EXPECT_EQ(s.terminal.drain(), "\a");
  unsetenv("SDL_AUDIODRIVER");
}

// Hostile terminals run in a child process: a fault shows as the child's
// death or its memory, not the suite's.
struct ChildOutcome {
  bool signaled = false;
  int code = 0;  // the exit status, or the signal
  long peakMb = 0;
  std::string report;  // what the child found wrong; empty when all was sound
};

#ifdef __SANITIZE_ADDRESS__
constexpr unsigned kHangSeconds = 240;
#else
constexpr unsigned kHangSeconds = 60;
#endif

// `started` runs in the parent once the child is on its way.
template <typename Body>
ChildOutcome inChild(Body body, std::function<void()> started = {}) {
  int fds[2];
  if (pipe(fds) != 0) return {true, 0, 0, "no pipe"};
  pid_t pid = fork();
  if (pid == 0) {
    ::close(fds[0]);
    // A hang ends as a failure; under the sanitizers a megabyte of input
    // read a terminal's buffer at a time takes a minute on a busy machine.
    alarm(kHangSeconds);
    // libchafa's workers, started by a test before, are not in the child:
    // it draws on its own thread.
    chafa_set_n_threads(1);
#ifndef __SANITIZE_ADDRESS__
    // The unfixed faults ask for terabytes: refused here, not taken from the machine.
    rlimit as{size_t(4) << 30, size_t(4) << 30};
    setrlimit(RLIMIT_AS, &as);
#endif
    std::string r;
    try {
      r = body();
    } catch (const std::exception& e) {
      r = std::string("threw ") + e.what();  // the program would have ended with it
    }
    ssize_t unused = write(fds[1], r.data(), r.size());
    (void)unused;
    _exit(r.empty() ? 0 : 1);
  }
  ::close(fds[1]);
  if (started) started();
  ChildOutcome o;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) o.report.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  o.signaled = WIFSIGNALED(status);
  o.code = o.signaled ? WTERMSIG(status) : WEXITSTATUS(status);
  o.peakMb = ru.ru_maxrss / 1024;
  return o;
}

// AddressSanitizer keeps freed memory in quarantine (256 MB) and shadows
// the rest: what the process holds counts that too.
#ifdef __SANITIZE_ADDRESS__
constexpr long kSanitizerMb = 800;
#else
constexpr long kSanitizerMb = 0;
#endif

long residentMb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE) / (1 << 20);
}

test::FakeTerminal::Answers window(int w, int h, std::string textArea = "", std::string cell = "") {
  test::FakeTerminal::Answers a;
  a.windowW = w;
  a.windowH = h;
  a.textAreaReply = std::move(textArea);
  a.cellReply = std::move(cell);
  return a;
}

TEST(TerminalHostile, SizesNoDisplayHasAreCutToARealOneAndGivenBackWhenTheySettle) {
  const struct {
    const char* what;
    int cols, rows;
    test::FakeTerminal::Answers answers;
    int backCols, backRows;  // a size set afterwards, 0: none
  } cases[] = {
      {"text area of 100000 x 100000 pixels after a sixel DA1", 100, 40,
       window(0, 0, "\033[4;100000;100000t", "\033[0t"), 0, 0},
      {"cells of 100000 x 100000 pixels", 100, 40, window(0, 0, "", "\033[6;100000;100000t"), 0, 0},
      {"a window of 65535 x 65535 pixels", 100, 40, window(65535, 65535), 0, 0},
      {"10000 x 10000 cells, then 100 x 40", 10000, 10000, window(0, 0, "", "\033[0t"), 100, 40},
      {"5000 x 5000 cells of pixels, then 100 x 40", 5000, 5000, window(40000, 60000), 100, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChildOutcome o = inChild([&]() -> std::string {
      Session s(c.cols, c.rows, c.answers);
      if (!s.host) return "no host";
      s.setMode(0x12);
      drawPattern(s.pc.vga());
      s.host->presentNow(s.pc);
      s.terminal.drain();
      // Buffers sized by the picture shown, at most an 8K screen's.
      if (size_t mb = s.host->encoder().bufferBytes() >> 20; mb > 64) {
        return "the encoder holds " + std::to_string(mb) + " MB";
      }
      if (c.backCols > 0) {
        s.terminal.resize(c.backCols, c.backRows);
        raise(SIGWINCH);
        for (int i = 0; i < 5; ++i) s.host->idle(s.pc, Poll::Keyboard);
        s.host->presentNow(s.pc);
        s.terminal.drain();
        if (size_t kb = s.host->encoder().bufferBytes() >> 10; kb > 4096) {
          return "the encoder keeps " + std::to_string(kb) + " KB after the size settled";
        }
        if (long mb = residentMb(); mb > 200 + kSanitizerMb) {
          return "holds " + std::to_string(mb) + " MB after the size settled";
        }
      }
      return "";
    });
    EXPECT_FALSE(o.signaled) << "signal " << o.code;
    EXPECT_EQ(o.code, 0) << o.report;
    EXPECT_LT(o.peakMb, 600 + kSanitizerMb);
  }
}

TEST(TerminalHostile, FloodsAndEndlessStringsAreBoundedAndEscStillAnswers) {
  const std::string mb(1 << 20, 'x');
  const struct {
    const char* what;
    std::string flood;
    bool keysTyped;  // the flood's own keys reach the program, as it takes them
  } cases[] = {
      {"a burst of 1 MB of keys", std::string(1 << 20, 'a'), true},
      {"an unterminated paste of 1 MB", "\033[200~" + std::string(1 << 20, 'a'), true},
      {"an unterminated APC of 1 MB", "\033_G" + mb, false},
      {"an unterminated OSC of 1 MB", "\033]0;" + mb, false},
      {"an unterminated DCS of 1 MB", "\033P" + mb, false},
      {"a CSI of 1 MB of parameters", "\033[" + std::string(1 << 20, '1'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChildOutcome o = inChild([&]() -> std::string {
      Session s(100, 40);
      if (!s.host) return "no host";
      ScanRecorder rec(s.pc);
      std::atomic<bool> typed{false};
      std::thread typer([&] {
        s.terminal.typeAll(c.flood);
        typed = true;
      });
      // Read for as long as the typer writes: it waits on a full terminal,
      // so stopping early would hang it (the child's alarm guards a hang).
      size_t queued = 0;  // the most transitions waiting for the program
      while (!typed) {
        s.host->idle(s.pc, Poll::Keyboard);
        queued = std::max(queued, s.host->queuedInput());
      }
      typer.join();
      // A pause, then Esc.
      auto pause = std::chrono::steady_clock::now() + 100ms;
      while (std::chrono::steady_clock::now() < pause) s.host->idle(s.pc, Poll::Keyboard);
      size_t before = rec.codes.size();
      s.terminal.type("\033");
      auto answered = [&] {
        return std::find(rec.codes.begin() + long(before), rec.codes.end(), 0x81) !=
               rec.codes.end();
      };
      s.idleUntil(answered);
      s.idleUntil(answered);
      if (!answered()) return "Esc was not answered";
      // The type-ahead: 15 keys of two transitions (a stroke of "a").
      if (queued > 2 * term::kTypeAhead) return std::to_string(queued) + " transitions waited";
      if (!c.keysTyped && rec.codes.size() > 2) {
        return std::to_string(rec.codes.size()) + " scan codes of a string reached the program";
      }
      return "";
    });
    EXPECT_FALSE(o.signaled) << "signal " << o.code;
    EXPECT_EQ(o.code, 0) << o.report;
    EXPECT_LT(o.peakMb, 150 + kSanitizerMb);
  }
}

// A fatal error in any thread of the front-end ends the program at once:
// the terminal given back, then one line that says why.
TEST(TerminalHostile, AFatalErrorInAWorkerEndsTheProgramWithTheTerminalBackAndOneLine) {
  const struct {
    const char* what;
    void (*fault)();
    const char* cause;
  } cases[] = {
      {"a failed allocation", [] { throw std::bad_alloc(); }, "out of memory"},
      {"an error", [] { throw std::runtime_error("the encoder broke"); }, "the encoder broke"},
      {"a segmentation fault", [] { raise(SIGSEGV); }, "Segmentation fault"},
      {"GLib's error, as in libchafa's failed allocation",
       [] { g_error("failed to allocate 64 bytes"); }, "GLib: failed to allocate 64 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::FakeTerminal terminal(100, 40, {}, false);
    ASSERT_TRUE(terminal.ok());
    ChildOutcome o = inChild(
        [&]() -> std::string {
          dup2(terminal.slave(), 2);
          std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
          Pc pc(*image);
          TerminalHost::Settings st;
          st.in = st.out = terminal.slave();
          st.term = "xterm-256color";
          std::string error;
          std::unique_ptr<TerminalHost> host = TerminalHost::open(pc, st, error);
          if (!host) return "no host: " + error;
          std::thread(c.fault).join();
          return "still running after the fault";
        },
        [&] { terminal.startReading(); });
    std::string out = terminal.drain();
    EXPECT_TRUE(o.signaled || o.code != 0) << o.report;
    size_t left = out.rfind("\033[?1049l");
    ASSERT_NE(left, std::string::npos);
    std::string after = out.substr(left);
    EXPECT_NE(after.find("morvel: "), std::string::npos) << out.substr(left > 300 ? left - 300 : 0);
    EXPECT_NE(after.find(c.cause), std::string::npos) << after;
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 1) << after;
  }
}

}  // namespace
}  // namespace platform
