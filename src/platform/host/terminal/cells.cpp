/*
 * Reads the PC's text memory into a grid of cells and turns grids into terminal escape sequences.
 * readTextScreen resolves each character and attribute, mouse cursor included, into the chosen
 * form of colour. writeCells compares such a grid with the one shown before and appends the
 * differences. Both need the same Colours value, since a Cell does not record which form its
 * numbers have.
 */
#include "platform/host/terminal/cells.h"

#include "common/bios_data_layout.h"
#include "common/code_page.h"
#include "platform/bios/mouse.h"
#include "platform/vga/vga.h"

namespace platform::term {
namespace {

// PC colour numbers (blue 1, green 2, red 4) to ANSI's (red 1, green 2, blue 4).
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void appendColour(Colours k, bool background, uint32_t v, std::string& out) {
  switch (k) {
    case Colours::Direct:
      out += background ? "48;2;" : "38;2;";
      out += std::to_string(v >> 16 & 0xFF) + ";" + std::to_string(v >> 8 & 0xFF) + ";" +
             std::to_string(v & 0xFF);
      return;
    case Colours::Palette256:
      out += background ? "48;5;" : "38;5;";
      out += std::to_string(v & 0xFF);
      return;
    case Colours::Ansi16:
      // Bit 3 selects the bright codes, 60 higher: foreground 12 gives 30 + 60 + 1 = 91,
      // background 1 gives 40 + 4 = 44.
      out += std::to_string((background ? 40 : 30) + (v & 8 ? 60 : 0) + kAnsiOrder[v & 7]);
      return;
  }
}

void moveTo(int row, int col, std::string& out) {
  out += "\033[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// The 6 x 6 x 6 cube and grey ramp entry nearest to an RGB colour.
uint32_t nearest256(uint32_t rgb) {
  int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  // The cube's levels are 0, 95, 135, 175, 215 and 255, so the limits lie about midway between
  // them. FF8000h gives levels 5, 2, 0 and so 16 + 180 + 12 = 208.
  auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
  return uint32_t(16 + 36 * level(r) + 6 * level(g) + level(b));
}

}  // namespace

char32_t unicodeFromCp437(uint8_t c) {
  return cp437::glyphOf(c);
}

void appendUtf8(char32_t c, std::string& out) {
  cp437::appendUtf8(out, c);
}

void writeCells(const CellGrid& now, CellGrid& shown, int row0, int col0, Colours colours,
                std::string& out) {
  // Grids of different size share no indexing, so `shown` is not read at all then.
  bool all = shown.cols != now.cols || shown.rows != now.rows;
  bool haveAttr = false;
  Cell last;
  int curRow = -1, curCol = -1;
  for (int r = 0; r < now.rows; ++r) {
    for (int c = 0; c < now.cols; ++c) {
      const Cell& cell = now.at(c, r);
      if (!all && shown.at(c, r) == cell) continue;
      // Writing a character moves the terminal's cursor one column on, so a run of changed cells
      // needs a single move.
      if (r != curRow || c != curCol) moveTo(row0 + r, col0 + c, out);
      if (!haveAttr || cell.fg != last.fg || cell.bg != last.bg || cell.blink != last.blink ||
          cell.underline != last.underline) {
        // The leading 0 clears the previous cell's blink and underline, which is why both colours
        // are sent again.
        out += "\033[0;";
        if (cell.blink) out += "5;";
        if (cell.underline) out += "4;";
        appendColour(colours, false, cell.fg, out);
        out += ';';
        appendColour(colours, true, cell.bg, out);
        out += 'm';
        haveAttr = true;
        last = cell;
      }
      appendUtf8(cell.ch, out);
      curRow = r;
      curCol = c + 1;
    }
  }
  if (haveAttr) out += "\033[0m";
  shown = now;
}

void readTextScreen(Pc& pc, Colours colours, TextScreen& out) {
  Vga& vga = pc.vga();
  bool mono = vga.displayKind() == DisplayKind::MonoText;
  const uint8_t* text = pc.memory() + (mono ? 0xB0000 : 0xB8000);
  // The CRTC offset counts two columns a unit, so 40 means 80 columns. The minimum of 1 keeps the
  // cursor's division below from dividing by zero.
  int cols = std::max(1, vga.crtc(kCrtcOffset) * 2);
  cols = std::min(cols, 132);
  int rows = pc.peek8(bda::kSegment, bda::kRowsLess1) + 1;
  if (rows < 2 || rows > 60) rows = 25;
  bool blink = (vga.ac(kAcModeControl) & 0x08) != 0;
  uint32_t rgb[16];
  for (int c = 0; c < 16; ++c) {
    uint8_t p = vga.ac(uint8_t(c & vga.ac(kAcPlaneEnable) & 0x0F));
    uint8_t r, g, b;
    // The palette register gives the low six bits of the DAC index and colour select gives bits 6
    // and 7.
    vga.dac(uint8_t((p & 0x3F) | (vga.ac(kAcColourSelect) & 0x0C) << 4), r, g, b);
    auto to8 = [](uint8_t v) { return uint32_t(v & 0x3F) * 255 / 63; };
    rgb[c] = to8(r) << 16 | to8(g) << 8 | to8(b);
  }
  uint16_t start = uint16_t(vga.crtc(kCrtcStartHigh) << 8 | vga.crtc(kCrtcStartLow));
  uint16_t cursor = uint16_t(vga.crtc(kCrtcCursorHigh) << 8 | vga.crtc(kCrtcCursorLow));
  const Mouse& m = pc.mouse();
  int mouseCell = -1;
  if (m.present() && m.cursorShown() && m.glassX() >= 0 && m.glassY() >= 0) {
    mouseCell = start + (m.glassY() / 8) * cols + m.glassX() / 8;
  }
  out.grid.cols = cols;
  out.grid.rows = rows;
  out.grid.cells.assign(size_t(cols) * rows, Cell{});
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      uint16_t cell = uint16_t(start + r * cols + c);
      // Addresses wrap within the 32 KB text window: cell 4000h reads offset 0 again.
      uint32_t at = uint32_t(cell * 2) & 0x7FFF;
      uint8_t ch = text[at], attr = text[at + 1];
      if (int(cell) == mouseCell) {
        // With masks FFFFh and 7700h, 0741h becomes 7041h: the same character in reversed colours.
        uint16_t word = uint16_t(((ch | attr << 8) & m.textScreenMask()) ^ m.textCursorMask());
        ch = uint8_t(word);
        attr = uint8_t(word >> 8);
      }
      uint8_t fg = attr & 0x0F, bg = attr >> 4;
      Cell& out1 = out.grid.at(c, r);
      // With blinking on, attribute bit 7 is the blink flag and leaves eight backgrounds;
      // otherwise it selects a bright one.
      if (blink) {
        out1.blink = (bg & 8) != 0;
        bg &= 7;
      }
      out1.ch = unicodeFromCp437(ch);
      switch (colours) {
        case Colours::Direct:
          out1.fg = rgb[fg];
          out1.bg = rgb[bg];
          break;
        case Colours::Palette256:
          out1.fg = nearest256(rgb[fg]);
          out1.bg = nearest256(rgb[bg]);
          break;
        case Colours::Ansi16:
          out1.fg = fg;
          out1.bg = bg;
          break;
      }
    }
  }
  // A cursor before the start address wraps to a large number and so counts as off the screen: 79
  // - 80 gives 65535.
  int pos = int(uint16_t(cursor - start));
  out.cursorShown = !(vga.crtc(kCrtcCursorStart) & 0x20) && pos >= 0 && pos < cols * rows;
  out.cursorCol = pos % cols;
  out.cursorRow = pos / cols;
}

}  // namespace platform::term
