// Which pixels each terminal gets, from its answers on a pseudo-terminal
// (tmux and the terminal outside it among them), and the kitty and iTerm2
// frames read back as those terminals read them.
#include <glib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "common/code_page.h"
#include "platform/host/select/boot.h"
#include "platform/host/terminal/image_cells.h"
#include "platform/host/terminal/terminal_host.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "terminal/fake_terminal.h"

namespace platform {
namespace {

using Answers = test::FakeTerminal::Answers;
using term::Graphics;

// One front-end opened on a scripted terminal, with a PC of its own to draw from. The constructor
// runs the terminal's question and answer exchange to its end, so a test can look at the chosen
// graphics at once, then draw and take the bytes of each frame apart from the queries.
struct Opened {
  Opened(int cols, int rows, const Answers& a, const std::string& term,
         const std::string& termProgram = "", const std::string& forced = "")
      : terminal(cols, rows, a) {
    TerminalHost::Settings s;
    // Input and output are both the slave end, as in a real terminal session; the master end
    // belongs to the fake terminal's reader thread, which is already answering when open() asks.
    s.in = s.out = terminal.slave();
    s.term = term;
    s.termProgram = termProgram;
    s.colorTerm = "truecolor";
    s.graphics = forced;
    std::string error;
    host = TerminalHost::open(pc, s, error);
    // gtest's ASSERT macros return from the function and cannot stand in a constructor, so a
    // failed open is only recorded here and leaves host null. Each test therefore checks o.host
    // with ASSERT_TRUE before it uses it.
    EXPECT_TRUE(host) << error;
    if (host) pc.setHost(host.get());
    // Draining takes the queries out of the terminal's store, so the next drain after a draw
    // returns the frame's bytes alone.
    probe = terminal.drain();
  }
  ~Opened() {
    // The PC holds a plain pointer to the host, so it is detached before the host is destroyed.
    // The host in turn goes before the terminal whose slave descriptor it was given.
    pc.setHost(nullptr);
    host.reset();
  }
  // The menu's 640 x 480 mode with a pattern of all 16 colours, drawn.
  std::string drawPattern(int shift = 0) {
    // BIOS interrupt 10h with AH = 0 sets the video mode in AL, here 12h: 640 x 480, four bit
    // planes, 80 bytes to a line.
    Regs r;
    r.ax = 0x12;
    pc.interrupt(0x10, r);
    for (int y = 0; y < 480; ++y) {
      for (int b = 0; b < 80; ++b) {
        int colour = (b / 5 + y / 30 + shift) & 15;
        for (int p = 0; p < 4; ++p) {
          pc.vga().setPlaneByte(p, uint16_t(y * 80 + b), (colour >> p & 1) ? 0xFF : 0x00);
        }
      }
    }
    host->presentNow(pc);
    return terminal.drain();
  }
  // A pointer's worth of change (16 lines of 8 pixels), drawn.
  std::string drawPointersWorth() {
    for (int y = 200; y < 216; ++y) pc.vga().setPlaneByte(0, uint16_t(y * 80 + 40), 0x5A);
    host->presentNow(pc);
    return terminal.drain();
  }

  // The order of these members matters: the PC is built on the image and refers to it, so the
  // image must be constructed first and destroyed last.
  std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
  Pc pc{*image};
  test::FakeTerminal terminal;
  std::unique_ptr<TerminalHost> host;
  std::string probe;  // what the front-end wrote while it asked
};

// Answers of a terminal that is asked directly; what is not given here keeps its default, such as
// cells of 8 x 16 pixels and a cursor reply that tells of UTF-8.
Answers terminal(const char* version, bool sixel, bool kitty = false) {
  Answers a;
  a.version = version;
  a.sixel = sixel;
  a.kittyGraphics = kitty;
  return a;
}
// Answers of a tmux pane. The version and tmuxSixel are what tmux says of itself; the outer values
// belong to the terminal around it, and the fake gives them just for queries that come wrapped in
// the passthrough, and just when passthrough is true.
Answers tmux(const char* version, bool tmuxSixel, bool passthrough, bool outerSixel,
             bool outerKitty, const char* outerVersion = "") {
  Answers a = terminal(version, tmuxSixel);
  a.outerVersion = outerVersion;
  // With an empty version this reply to the secondary attributes query still comes, which is what
  // the case of tmux known by its attributes alone relies on.
  a.secondary = "84;0;0";
  a.tmux = true;
  a.passthrough = passthrough;
  a.outerSixel = outerSixel;
  a.outerKitty = outerKitty;
  return a;
}

// Opens a front-end on each terminal with no protocol forced and checks the choice, and that no
// warning goes with it. The cases differ in three sources that can disagree: the replies, the TERM
// name and the program name. Several pairs change one of them, such as the kitty version behind
// the same tmux, to fix where the choice turns.
TEST(TerminalGraphicsChoice, EachTerminalGetsWhatItDrawsBest) {
  const struct {
    const char* what;
    Answers answers;
    const char* term;
    const char* termProgram;
    Graphics chosen;
  } cases[] = {
      {"xterm -ti vt340", terminal("XTerm(388)", true), "xterm", "", Graphics::Sixel},
      {"xterm without sixel", terminal("XTerm(388)", false), "xterm", "", Graphics::Symbols},
      {"kitty", terminal("kitty(0.32.2)", false, true), "xterm-kitty", "", Graphics::Kitty},
      {"Ghostty", terminal("ghostty 1.1.0", false, true), "xterm-ghostty", "", Graphics::Kitty},
      // Both answer DA1 with sixel (WezTerm the kitty query too).
      {"iTerm2", terminal("iTerm2 3.5.0", true), "xterm-256color", "iTerm.app", Graphics::Iterm2},
      {"WezTerm", terminal("WezTerm 20240203", true, true), "xterm-256color", "WezTerm",
       Graphics::Iterm2},
      {"iTerm2 by its name alone", terminal("", true), "xterm-256color", "iTerm.app",
       Graphics::Iterm2},
      // Konsole answers the kitty query, and has sixel.
      {"Konsole", terminal("", true, true), "xterm-256color", "Konsole", Graphics::Sixel},
      {"foot", terminal("foot(1.16.2)", true), "foot", "", Graphics::Sixel},
      {"an unknown kitty terminal", terminal("", false, true), "xterm", "", Graphics::Kitty},
      {"an unknown sixel terminal", terminal("", true), "xterm", "", Graphics::Sixel},
      {"VTE", terminal("VTE(7600)", false), "xterm-256color", "", Graphics::Symbols},
      // tmux 3.4 says sixel whatever is outside it.
      {"tmux 3.4, passthrough off", tmux("tmux 3.4", true, false, true, false), "tmux-256color",
       "tmux", Graphics::Symbols},
      {"tmux 3.4 in xterm -ti vt340", tmux("tmux 3.4", true, true, true, false), "tmux-256color",
       "tmux", Graphics::Sixel},
      {"tmux 3.4 in kitty", tmux("tmux 3.4", true, true, false, true), "tmux-256color", "tmux",
       Graphics::Symbols},
      // Unicode placeholders from kitty 0.28 and in every Ghostty.
      {"tmux 3.3 in kitty 0.35", tmux("tmux 3.3a", false, true, false, true, "kitty(0.35.2)"),
       "tmux-256color", "tmux", Graphics::KittyPlaceholders},
      {"tmux 3.3 in kitty 0.28", tmux("tmux 3.3a", false, true, false, true, "kitty(0.28.0)"),
       "tmux-256color", "tmux", Graphics::KittyPlaceholders},
      {"tmux 3.3 in kitty 0.26", tmux("tmux 3.3a", false, true, false, true, "kitty(0.26.5)"),
       "tmux-256color", "tmux", Graphics::Symbols},
      {"tmux 3.4 in Ghostty", tmux("tmux 3.4", true, true, false, true, "ghostty 1.1.3"),
       "tmux-256color", "tmux", Graphics::KittyPlaceholders},
      {"tmux 3.3 in kitty 0.35, passthrough off",
       tmux("tmux 3.3a", false, false, false, true, "kitty(0.35.2)"), "tmux-256color", "tmux",
       Graphics::Symbols},
      {"tmux 3.3 in WezTerm", tmux("tmux 3.3a", false, true, true, true, "WezTerm 20240203"),
       "tmux-256color", "tmux", Graphics::Symbols},
      {"tmux 3.3 in xterm -ti vt340", tmux("tmux 3.3a", false, true, true, false), "tmux-256color",
       "tmux", Graphics::Symbols},
      {"tmux by its attributes alone", tmux("", true, true, true, false), "screen-256color", "",
       Graphics::Sixel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Opened o(170, 62, c.answers, c.term, c.termProgram);
    ASSERT_TRUE(o.host);
    // The choice is already made when open() returns, so nothing needs to be drawn here.
    EXPECT_EQ(o.host->encoder().graphics(), c.chosen);
    EXPECT_TRUE(o.host->graphicsWarning().empty());
    bool multiplexer =
        std::string(c.term).rfind("tmux", 0) == 0 || std::string(c.term).rfind("screen", 0) == 0;
    // tmux would take a kitty query for a title: only its passthrough has one.
    EXPECT_EQ(o.probe.find("\033_Gi=31") == std::string::npos, multiplexer);
    if (c.answers.tmux) {
      // This can equal passthrough because each tmux case with passthrough has an outer terminal
      // that answers at least one query: sixel, kitty or version. A case with a silent outer
      // terminal would need an expectation of its own.
      EXPECT_EQ(o.host->capabilities().outerAnswered, c.answers.passthrough);
      // With passthrough off the fake drops the wrapped query, so an outer terminal that does show
      // kitty images must still be reported as not doing so.
      EXPECT_EQ(o.host->capabilities().outerKitty, c.answers.outerKitty && c.answers.passthrough);
      EXPECT_EQ(o.host->capabilities().outerVersion,
                c.answers.passthrough ? c.answers.outerVersion : "");
    }
  }
}

// Forces a protocol by name on terminals that do and do not show it. A refusal must still leave a
// working front-end, with the fallback named in the warning; an accepted name must leave the
// warning empty. The frame's bytes are then searched to see that the drawing agrees with the
// reported choice. Sixel is taken at its word even where the terminal does not announce it.
TEST(TerminalGraphicsChoice, AForcedProtocolTheTerminalDoesNotTakeFallsBackWithOneWarning) {
  const struct {
    const char* what;
    Answers answers;
    const char* term;
    const char* forced;
    Graphics chosen;
    const char* warning;  // "" none
  } cases[] = {
      {"kitty in xterm -ti vt340", terminal("XTerm(388)", true), "xterm", "kitty", Graphics::Sixel,
       "MORVEL_GRAPHICS=kitty: XTerm does not show kitty images; drawn in sixel"},
      {"iterm2 in VTE", terminal("VTE(7600)", false), "xterm-256color", "iterm2", Graphics::Symbols,
       "MORVEL_GRAPHICS=iterm2: this terminal does not show iTerm2 images; drawn in symbols"},
      {"kitty in tmux in kitty", tmux("tmux 3.4", true, true, false, true), "tmux-256color",
       "kitty", Graphics::Symbols,
       "MORVEL_GRAPHICS=kitty: tmux does not show kitty images; drawn in symbols"},
      {"kitty in kitty", terminal("kitty(0.32.2)", false, true), "xterm-kitty", "kitty",
       Graphics::Kitty, ""},
      {"kitty in tmux in kitty 0.35", tmux("tmux 3.4", true, true, false, true, "kitty(0.35.2)"),
       "tmux-256color", "kitty", Graphics::KittyPlaceholders, ""},
      {"iterm2 in WezTerm", terminal("WezTerm 20240203", true, true), "xterm", "iterm2",
       Graphics::Iterm2, ""},
      {"sixel, asked for, is drawn", terminal("", false), "xterm", "sixel", Graphics::Sixel, ""},
      {"symbols in kitty", terminal("kitty(0.32.2)", false, true), "xterm-kitty", "symbols",
       Graphics::Symbols, ""},
  };
  // Symbols are drawn here, in the test's own process: GLib keeps chafa's
  // idle worker threads, which the forks of later tests would wait for.
  g_thread_pool_set_max_unused_threads(0);
  // The program name stays empty in these cases, so the terminal is judged by its replies and its
  // TERM name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Opened o(170, 62, c.answers, c.term, "", c.forced);
    ASSERT_TRUE(o.host);
    EXPECT_EQ(o.host->encoder().graphics(), c.chosen);
    EXPECT_EQ(o.host->graphicsWarning(), c.warning);
    std::string out = o.drawPattern();
    std::string warning = c.warning;
    if (!warning.empty()) {
      // Once, on the bottom line, and no image of the refused protocol.
      size_t at = out.find(warning);
      ASSERT_NE(at, std::string::npos);
      // The second search starts one byte past the first match, so any repeat of the text in the
      // frame is found.
      EXPECT_EQ(out.find(warning, at + 1), std::string::npos);
      // The cursor move to row 62, the last of the 62, is 7 bytes and the dim attribute after it
      // 6, so the whole string must begin 13 bytes before the warning's text.
      EXPECT_EQ(out.find("\033[62;1H\033[0;2m" + warning), at - 13);
    }
    // Straight to kitty the image sequences are bare by design, so that choice is left out of this
    // check.
    if (c.chosen != Graphics::Kitty) {
      // Through tmux only inside its passthrough (its ESC doubled).
      bool bare = false;
      // A wrapped sequence has its ESC doubled, so the byte before the ESC that matches is another
      // ESC. A match at the very start, or after any other byte, is one that tmux would have read
      // itself.
      for (size_t at = 0; (at = out.find("\033_G", at)) != std::string::npos; ++at) {
        bare = bare || at == 0 || out[at - 1] != '\033';
      }
      EXPECT_FALSE(bare);
      // An equality, so it checks both ways: the placeholder choice must send wrapped kitty
      // images, and sixel, symbols and iTerm2 must send none.
      EXPECT_EQ(out.find("\033\033_G") != std::string::npos,
                c.chosen == Graphics::KittyPlaceholders);
    }
    if (c.chosen != Graphics::Iterm2) {
      EXPECT_EQ(out.find("\033]1337;"), std::string::npos);
    }
    // Something is drawn: never a blank screen.
    EXPECT_GT(out.size(), 1000u);
  }
  // Ends the threads that are idle by now. The limit of zero set above is not put back, so it
  // holds for later tests in the same process too.
  g_thread_pool_stop_unused_threads();
}

// The graphics name is checked whichever host is asked for, the headless one included. A refusal
// is an empty host name together with a message; each of the four valid names must give a host and
// no message.
TEST(TerminalGraphicsChoice, AnUnknownGraphicsNameIsRefusedAsAnUnknownHostIs) {
  for (const char* host : {"", "terminal", "headless"}) {
    BootSettings s;
    s.host = host;
    s.terminal = true;
    std::string error;
    s.graphics = "bogus";
    EXPECT_EQ(chooseHost(s, error), "");
    EXPECT_EQ(error, "MORVEL_GRAPHICS must be sixel, kitty, iterm2 or symbols, not \"bogus\"");
    for (const char* good : {"sixel", "kitty", "iterm2", "symbols"}) {
      s.graphics = good;
      // Clears the refusal's message, so that an empty string after the call shows this call
      // reported nothing.
      error.clear();
      EXPECT_NE(chooseHost(s, error), "") << good;
      EXPECT_EQ(error, "");
    }
  }
}

// The screen of a kitty or iTerm2 terminal: each image read back with
// libpng where the cursor stood, over the cells it names.
struct ImageGlass {
  // Fills the glass before any image is placed, so a test can tell which pixels no image covered.
  // An image pixel of this same colour would count as uncovered.
  static constexpr uint32_t kUntouched = 0xFF00FF;
  int w, h, cellW, cellH;
  std::vector<uint32_t> px;
  // Row and column share one number, which is unambiguous while a screen has fewer than 1000
  // columns: row 3, column 25 is 3025.
  std::map<int, int> placedAt;  // kitty: image number -> cell (row * 1000 + col)
  // Counts placements since the test last set it to 0, repeats of the same image number included.
  int images = 0;
  ImageGlass(int cols, int rows, int cw, int ch)
      : w(cols * cw), h(rows * ch), cellW(cw), cellH(ch), px(size_t(w) * h, kUntouched) {}

  // GLib hands over a new buffer that must be released with g_free. The length goes into the
  // string explicitly, because PNG data holds zero bytes.
  static std::string unbase64(const std::string& text) {
    gsize n = 0;
    guchar* bytes = g_base64_decode(text.c_str(), &n);
    std::string s(reinterpret_cast<char*>(bytes), n);
    g_free(bytes);
    return s;
  }
  // Reads one numeric value from a comma-separated list, or -1 when the key is absent. The comma
  // put in front makes the first key match like the rest and keeps a name from matching the tail
  // of a longer one. That comma also shifts positions by one: in "a=T,f=100,i=7" the key i is
  // found at 10, and the value is at 10 + 1 + 1 = 12. A value that is a letter reads as 0, so it
  // still counts as present.
  static int key(const std::string& keys, const char* name) {
    size_t at = ("," + keys).find("," + std::string(name) + "=");
    return at == std::string::npos ? -1 : std::atoi(keys.c_str() + at + std::strlen(name) + 1);
  }
  // Plays a frame's bytes in order, as the terminal would: cursor moves set the cell, and each
  // finished image is painted at the cell where the cursor then stands. Other control sequences
  // are skipped whole and other bytes one at a time. A failed ASSERT leaves just this function, so
  // the pixel comparison that follows in the test may fail as well.
  void apply(const std::string& out) {
    int row = 0, col = 0;
    std::string keys, data;
    for (size_t i = 0; i < out.size();) {
      if (out.compare(i, 2, "\033[") == 0) {
        size_t end = test::csiEnd(out, i);
        ASSERT_NE(end, std::string::npos);
        if (out[end] == 'H') test::cursorPosition(out, i, row, col);
        i = end + 1;
      } else if (out.compare(i, 3, "\033_G") == 0) {
        size_t semi = out.find(';', i), end = out.find("\033\\", i);
        ASSERT_TRUE(semi != std::string::npos && end != std::string::npos && semi < end);
        std::string k = out.substr(i + 3, semi - i - 3);
        // A long image comes in several chunks, and the first one carries the action, format and
        // number. Those keys are kept while later chunks add data, since they are needed once the
        // image is whole.
        if (key(k, "a") >= 0 || k.find("a=") != std::string::npos) keys = k;
        data += out.substr(semi + 1, end - semi - 1);
        // In the kitty protocol m=1 means that more chunks follow. A chunk without it completes
        // the image, so the collected base64 is decoded and then cleared for the next one.
        if (k.find("m=1") == std::string::npos) {
          EXPECT_NE(keys.find("a=T,f=100,"), std::string::npos) << keys;
          placedAt[key(keys, "i")] = row * 1000 + col;
          place(unbase64(data), col, row);
          data.clear();
        }
        i = end + 2;
      } else if (out.compare(i, 8, "\033]1337;F") == 0) {
        // The iTerm2 form is one sequence: arguments up to the colon, base64 after it, ended by
        // BEL.
        size_t colon = out.find(':', i), end = out.find('\a', i);
        ASSERT_TRUE(colon != std::string::npos && end != std::string::npos && colon < end);
        std::string k = out.substr(i + 7, colon - i - 7);
        std::string png = unbase64(out.substr(colon + 1, end - colon - 1));
        // The announced size must be that of the decoded file, not of its base64 text.
        EXPECT_EQ(k.find("File=inline=1;size=" + std::to_string(png.size()) + ";"), 0u) << k;
        int pw = std::atoi(k.c_str() + k.find("width=") + 6);
        int ph = std::atoi(k.c_str() + k.find("height=") + 7);
        // The width must carry the px unit: iTerm2 reads a bare number as a count of cells, which
        // would scale the image.
        EXPECT_NE(k.find(";width=" + std::to_string(pw) + "px;height="), std::string::npos) << k;
        place(png, col, row, pw, ph);
        i = end + 1;
      } else {
        ++i;
      }
    }
  }
  // A PNG file as 0xRRGGBB words, read with libpng.
  static void decode(const std::string& png, int& pw, int& ph, std::vector<uint32_t>& rgbs) {
    // libpng's simplified interface: begin reads the header, and the format must be set before
    // PNG_IMAGE_SIZE, which works out the buffer from it. The ASSERTs need a void function, hence
    // the results by reference. On a failure they stay as the caller set them, so place() paints
    // an image of 0 x 0.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    pw = int(image.width);
    ph = int(image.height);
    rgbs.resize(size_t(pw) * ph);
    for (size_t p = 0; p < rgbs.size(); ++p) {
      rgbs[p] = uint32_t(rgb[p * 3]) << 16 | rgb[p * 3 + 1] << 8 | rgb[p * 3 + 2];
    }
  }
  // At its pixel size (iTerm2: the size it is given, which must be its own).
  void place(const std::string& png, int col, int row, int pw = -1, int ph = -1) {
    int iw = 0, ih = 0;
    std::vector<uint32_t> rgb;
    decode(png, iw, ih, rgb);
    ++images;
    if (pw >= 0) {
      EXPECT_EQ(iw, pw);
      EXPECT_EQ(ih, ph);
    }
    // From cells to pixels: with cells of 8 x 17, column 5 of row 3 starts at (40, 51). What would
    // pass the right or bottom edge is cut off.
    int x0 = col * cellW, y0 = row * cellH;
    for (int y = 0; y < ih && y0 + y < h; ++y) {
      for (int x = 0; x < iw && x0 + x < w; ++x) {
        px[size_t(y0 + y) * w + x0 + x] = rgb[size_t(y) * iw + x];
      }
    }
  }
  // Counts the screen pixels that differ from the picture enlarged by the encoder's factor. Each
  // picture pixel must fill a square of factor x factor: at 2, screen pixel (10, 7) of the
  // picture's area is compared with picture pixel (5, 3). The enlarged area must lie within the
  // glass, as px is indexed without a check.
  long mismatches(const Picture& pic, const term::PictureEncoder& e) const {
    int s = e.factor(), x0 = e.col0() * cellW, y0 = e.row0() * cellH;
    long bad = 0;
    for (int y = 0; y < pic.height * s; ++y) {
      for (int x = 0; x < pic.width * s; ++x) {
        if (px[size_t(y0 + y) * w + x0 + x] != pic.pixels[size_t(y / s) * pic.width + x / s]) ++bad;
      }
    }
    return bad;
  }
};

TEST(TerminalGraphicsFrames,
     KittyAndIterm2FramesReadBackToThePictureAndChangesSendOnlyTheirBlocks) {
  const struct {
    const char* what;
    Answers answers;
    const char* termProgram;
    Graphics chosen;
  } cases[] = {
      {"kitty", terminal("kitty(0.32.2)", false, true), "", Graphics::Kitty},
      {"iTerm2", terminal("iTerm2 3.5.0", true), "iTerm.app", Graphics::Iterm2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // 170 x 62 cells of 8 x 17: the picture at twice its size, 9 pixels
    // short of whole cells.
    Answers a = c.answers;
    // Set before the terminal is made, since both the window's pixel size and the reply about the
    // cell size come from it. The window is then 1360 x 1054 pixels: room for 1280 x 960, but not
    // for three times the picture's width.
    a.cellH = 17;
    Opened o(170, 62, a, "xterm-256color", c.termProgram);
    ASSERT_TRUE(o.host);
    ASSERT_EQ(o.host->encoder().graphics(), c.chosen);
    ASSERT_EQ(o.host->encoder().factor(), 2);
    ImageGlass glass(170, 62, 8, 17);
    std::string full = o.drawPattern();
    glass.apply(full);
    Picture pic;
    o.pc.vga().render(pic);
    EXPECT_EQ(glass.mismatches(pic, o.host->encoder()), 0);
    // The padding to whole cells keeps the terminal's background: no image
    // covers it.
    const term::PictureEncoder& e = o.host->encoder();
    long covered = 0;
    // The picture's 960 lines need 57 rows of 17 pixels, 969 in all, so this walks the 9 lines
    // left below it. Across there is nothing left over: 1280 pixels are exactly 160 cells of 8.
    for (int y = e.row0() * 17 + 960; y < (e.row0() + e.rows()) * 17; ++y) {
      for (int x = e.col0() * 8; x < (e.col0() + e.cols()) * 8; ++x) {
        covered += glass.px[size_t(y) * glass.w + x] != ImageGlass::kUntouched;
      }
    }
    EXPECT_EQ(e.rows() * 17 - 960, 9);
    EXPECT_EQ(covered, 0);
    // A copy, because the glass's own map is cleared before the second frame to show which numbers
    // that frame alone uses.
    std::map<int, int> firstPlaces = glass.placedAt;

    // A pointer's worth of change: one or two small images, read back.
    glass.images = 0;
    glass.placedAt.clear();
    std::string out = o.drawPointersWorth();
    EXPECT_LT(out.size(), 4096u);
    // Painted over the first frame, which stays on the glass. The comparison below therefore
    // passes only if the small images cover all that changed and spoil nothing around it.
    glass.apply(out);
    EXPECT_GE(glass.images, 1);
    EXPECT_LE(glass.images, 2);
    o.pc.vga().render(pic);
    EXPECT_EQ(glass.mismatches(pic, o.host->encoder()), 0);
    // kitty: the block's image replaced under its own number, in its place.
    for (const auto& [id, place] : glass.placedAt) {
      ASSERT_TRUE(firstPlaces.count(id)) << id;
      EXPECT_EQ(firstPlaces[id], place) << id;
    }

    // Nothing changed: nothing sent.
    o.host->presentNow(o.pc);
    EXPECT_EQ(o.terminal.drain().find("\033_G"), std::string::npos);
  }
}

// The pane of tmux in a terminal with kitty's Unicode placeholders: the
// images that came through the passthrough, and the cells that show them.
struct PlaceholderGlass {
  struct Image {
    int cols = 0, rows = 0, w = 0, h = 0;
    std::vector<uint32_t> px;
  };
  // What one text cell says: which image, and which cell-sized piece of it. A row of -1 marks a
  // cell that no placeholder was written to.
  struct Piece {
    uint32_t id = 0;
    int row = -1, col = -1;
  };
  int cols, rows, cellW, cellH;
  std::map<uint32_t, Image> images;
  std::vector<Piece> cells;
  int placed = 0;   // images sent
  int written = 0;  // placeholder cells written
  int outside = 0;  // kitty sequences that tmux would have seen itself
  PlaceholderGlass(int c, int r, int cw, int ch)
      : cols(c), rows(r), cellW(cw), cellH(ch), cells(size_t(c) * r) {}

  // The number a combining mark stands for, which is its index in the table, or -1 for any other
  // character. The binary search needs the table in ascending order, which the last test checks.
  static int mark(char32_t c) {
    const char32_t* end = term::kImageCellMarks + term::kImageCellMarkCount;
    const char32_t* at = std::lower_bound(term::kImageCellMarks, end, c);
    return at != end && *at == c ? int(at - term::kImageCellMarks) : -1;
  }
  // Plays a frame as tmux and the terminal outside it share it: wrapped sequences store images by
  // number, while cursor moves, colours and text fill the pane's cells. The two meet in pixel(),
  // so an image may arrive before or after the cells that name it.
  void apply(const std::string& out) {
    int row = 0, col = 0, fg = -1;
    std::string data, keys;
    for (size_t i = 0; i < out.size();) {
      if (out.compare(i, 7, "\033Ptmux;") == 0) {
        std::string inner;
        size_t j = i + 7;
        // Unwraps up to an ESC followed by a backslash. The inner sequence ends in that same pair
        // but with its ESC doubled, so the test sees ESC ESC there and goes on; the body skips one
        // ESC and keeps the other.
        for (; j + 1 < out.size() && !(out[j] == '\033' && out[j + 1] == '\\'); ++j) {
          if (out[j] == '\033') ++j;
          inner += out[j];
        }
        i = j + 2;
        ASSERT_EQ(inner.compare(0, 3, "\033_G"), 0) << inner;
        size_t semi = inner.find(';');
        std::string k = inner.substr(3, semi - 3);
        if (k.find("a=") != std::string::npos) keys = k;
        // Takes off the semicolon and the two closing bytes. For an inner text of 13 bytes with
        // the semicolon at 6, 13 - 6 - 3 = 4 bytes of base64 remain.
        data += inner.substr(semi + 1, inner.size() - semi - 3);
        if (k.find("m=1") != std::string::npos) continue;
        // U=1 makes the placement a virtual one in kitty's protocol: the image is stored but
        // appears only where placeholder cells name it.
        EXPECT_EQ(keys.find("a=T,U=1,f=100,"), 0u) << keys;
        uint32_t id = uint32_t(std::stoul(keys.substr(keys.find("i=") + 2)));
        // An image sent again under a known number replaces the old one, and the cells that name
        // it show the new pixels without being rewritten.
        Image& im = images[id];
        im.cols = ImageGlass::key(keys, "c");
        im.rows = ImageGlass::key(keys, "r");
        std::string png = ImageGlass::unbase64(data);
        data.clear();
        ImageGlass::decode(png, im.w, im.h, im.px);
        ++placed;
      } else if (out.compare(i, 3, "\033_G") == 0) {
        ++outside;
        ++i;
      } else if (out.compare(i, 2, "\033[") == 0) {
        size_t end = test::csiEnd(out, i);
        ASSERT_NE(end, std::string::npos);
        std::string params = out.substr(i + 2, end - i - 2);
        if (out[end] == 'H') {
          test::cursorPosition(out, i, row, col);
        } else if (out[end] == 'm') {
          // The foreground's palette index carries the low byte of the image number, so it has to
          // be followed through the attributes; a reset sets it to -1.
          if (params.rfind("38;5;", 0) == 0) fg = std::atoi(params.c_str() + 5);
          if (params == "39" || params == "0" || params.empty()) fg = -1;
        }
        i = end + 1;
      } else {
        char32_t u = 0;
        size_t at = i;
        if (!cp437::nextUtf8(out, at, u)) {
          ++i;
          continue;
        }
        i = at;
        if (u != term::kImagePlaceholder) {
          // Combining marks join the character before them, so they do not move the cursor; other
          // characters count as one column.
          if (mark(u) < 0) ++col;
          continue;
        }
        // The placeholder and its three marks: row, column, high byte.
        int m[3];
        for (int& v : m) {
          char32_t c = 0;
          ASSERT_TRUE(cp437::nextUtf8(out, at, c));
          v = mark(c);
          ASSERT_GE(v, 0);
        }
        i = at;
        // Also fails for a placeholder written after a colour reset, where fg is -1 and the cell
        // would name no image.
        ASSERT_GE(fg, 16);
        ASSERT_TRUE(row >= 0 && row < rows && col >= 0 && col < cols);
        cells[size_t(row) * cols + col] = {term::imageCellId(m[2], fg), m[0], m[1]};
        ++written;
        ++col;
      }
    }
  }
  // What the terminal outside shows at pixel (x, y): the piece of its
  // image that the cell names, the image fitted to its cells exactly.
  bool pixel(int x, int y, uint32_t& rgb) const {
    // A pixel's cell gives the piece, and the rest of the division the place inside it. With cells
    // 8 wide, x = 85 is cell 10, offset 5; if that cell names column 3 of its image, the pixel
    // read is 3 * 8 + 5 = 29. The image must be exactly as large as its cells, so no scaling is
    // involved. False means that nothing is shown there.
    const Piece& p = cells[size_t(y / cellH) * cols + x / cellW];
    auto it = images.find(p.id);
    if (p.row < 0 || it == images.end()) return false;
    const Image& im = it->second;
    EXPECT_EQ(im.w, im.cols * cellW);
    EXPECT_EQ(im.h, im.rows * cellH);
    int ix = p.col * cellW + x % cellW, iy = p.row * cellH + y % cellH;
    if (ix >= im.w || iy >= im.h) return false;
    rgb = im.px[size_t(iy) * im.w + ix];
    return true;
  }
  long mismatches(const Picture& pic, const term::PictureEncoder& e) const {
    int s = e.factor(), x0 = e.col0() * cellW, y0 = e.row0() * cellH;
    long bad = 0;
    for (int y = 0; y < pic.height * s; ++y) {
      for (int x = 0; x < pic.width * s; ++x) {
        uint32_t rgb = 0;
        // A pixel with no image behind it counts as wrong, just like one of another colour.
        if (!pixel(x0 + x, y0 + y, rgb) || rgb != pic.pixels[size_t(y / s) * pic.width + x / s]) {
          ++bad;
        }
      }
    }
    return bad;
  }
};

// Reads both halves of the tmux path back. The first frame must write the placeholder cells and
// send the images; a later change must send images under the known numbers and leave the cells
// alone.
TEST(TerminalGraphicsFrames, ThroughTmuxThePictureIsInPlaceholderCellsAndChangesSendOnlyImages) {
  // A pane of 170 x 62 cells of 8 x 17 in kitty 0.35: the picture at twice
  // its size.
  Answers a = tmux("tmux 3.3a", false, true, false, true, "kitty(0.35.2)");
  a.cellH = 17;
  Opened o(170, 62, a, "tmux-256color", "tmux");
  ASSERT_TRUE(o.host);
  ASSERT_EQ(o.host->encoder().graphics(), Graphics::KittyPlaceholders);
  ASSERT_EQ(o.host->encoder().factor(), 2);
  const term::PictureEncoder& e = o.host->encoder();
  PlaceholderGlass glass(170, 62, 8, 17);
  glass.apply(o.drawPattern());
  EXPECT_EQ(glass.outside, 0);
  // Every cell of the picture shows its piece.
  EXPECT_EQ(glass.written, e.cols() * e.rows());
  Picture pic;
  o.pc.vga().render(pic);
  EXPECT_EQ(glass.mismatches(pic, e), 0);

  // A pointer's worth of change: one or two images, the cells left as tmux
  // keeps them.
  std::map<uint32_t, PlaceholderGlass::Image> first = glass.images;
  // Only the counters restart. The stored images and cells stay, as they would in the terminal and
  // in tmux, and the second frame is laid over them.
  glass.placed = glass.written = 0;
  std::string out = o.drawPointersWorth();
  EXPECT_LT(out.size(), 4096u);
  glass.apply(out);
  EXPECT_GE(glass.placed, 1);
  EXPECT_LE(glass.placed, 2);
  EXPECT_EQ(glass.written, 0);
  // The same count of images after the change means that no new number was used: the blocks were
  // replaced under their old ones.
  EXPECT_EQ(glass.images.size(), first.size());
  o.pc.vga().render(pic);
  EXPECT_EQ(glass.mismatches(pic, e), 0);
}

TEST(TerminalGraphicsFrames, ThePlaceholderMarksAreTheCombiningMarksAboveInTheirOrder) {
  // Unicode's own data through GLib: each an above mark, ascending.
  EXPECT_EQ(term::kImageCellMarks[0], U'\u0305');
  EXPECT_EQ(term::kImageCellMarks[term::kImageCellMarkCount - 1], U'\U0001D244');
  for (int i = 0; i < term::kImageCellMarkCount; ++i) {
    char32_t c = term::kImageCellMarks[i];
    // Combining class 230 is Unicode's class for marks placed above their base character.
    EXPECT_EQ(g_unichar_combining_class(gunichar(c)), 230) << std::hex << uint32_t(c);
    // Strictly ascending also rules out duplicates, so each mark has one index and the search in
    // PlaceholderGlass::mark finds it.
    if (i > 0) EXPECT_LT(term::kImageCellMarks[i - 1], c);
  }
}

}  // namespace
}  // namespace platform
