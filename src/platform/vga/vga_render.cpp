// The picture the monitor shows, produced from video memory and registers the
// way the VGA's display pipeline does: start address and offset, pixel
// panning, Colour Plane Enable, the attribute palette, Colour Select, the PEL
// mask and the DAC.
#include <algorithm>
#include <cstring>

#include "common/bios_data_layout.h"
#include "platform/bios/mouse.h"
#include "platform/vga/rom_font.h"
#include "platform/vga/vga.h"

namespace platform {

namespace {

// For a plane byte, one bit per pixel at bit 4k, pixel 0 (bit 7) first, so
// that four planes combine into eight 4-bit colour numbers.
struct SpreadTable {
  uint32_t v[256];
  constexpr SpreadTable() : v() {
    for (int b = 0; b < 256; ++b) {
      uint32_t s = 0;
      for (int k = 0; k < 8; ++k)
        if (b & (0x80 >> k)) s |= 1u << (4 * k);
      v[b] = s;
    }
  }
};
constexpr SpreadTable kSpread;

uint32_t biosTicks(Pc& pc) {
  const uint8_t* m = pc.memory() + bda::kAddress + bda::kTicksLow;
  return uint32_t(m[0]) | uint32_t(m[1]) << 8 | uint32_t(m[2]) << 16 | uint32_t(m[3]) << 24;
}

// Blink phases from the BIOS tick count: the cursor is on for 4 ticks and off
// for 4; blinking characters are shown for 8 and hidden for 8.
constexpr uint32_t kCursorPhaseTicks = 4;
constexpr uint32_t kBlinkPhaseTicks = 8;
bool cursorPhaseOn(uint32_t ticks) {
  return (ticks / kCursorPhaseTicks & 1) == 0;
}
bool blinkPhaseOn(uint32_t ticks) {
  return (ticks / kBlinkPhaseTicks & 1) == 0;
}

}  // namespace

bool Vga::blankDisplay() const {
  return (seq_[kSeqClocking] & 0x20) != 0;
}

uint32_t Vga::overscanRgb() const {
  if (blankDisplay()) return 0;
  return dacRgb_[ac_[kAcOverscan] & pelMask_];
}

void Vga::render(Picture& out) {
  out.width = width_;
  out.height = height_;
  out.pixels.resize(size_t(width_) * height_);
  // With the palette address source off (3C0h index bit 5 clear) the
  // attribute controller puts out the overscan colour only; screen off
  // (Clocking Mode bit 5) gives black.
  if (blankDisplay() || !acVideoEnabled_) {
    std::fill(out.pixels.begin(), out.pixels.end(), overscanRgb());
    return;
  }
  if (kind_ == DisplayKind::Planar) {
    renderPlanar(out);
  } else {
    renderText(out);
  }
}

void Vga::renderPlanar(Picture& out) {
  // Colour number -> RGB, through Colour Plane Enable, the palette registers,
  // Colour Select and the PEL mask into the DAC.
  uint32_t rgb[16];
  uint8_t select = ac_[kAcColourSelect];
  for (int c = 0; c < 16; ++c) {
    uint8_t p = ac_[c & ac_[kAcPlaneEnable] & 0x0F];
    uint8_t index =
        (ac_[kAcModeControl] & 0x80) ? uint8_t((p & 0x0F) | (select & 3) << 4) : uint8_t(p & 0x3F);
    index = uint8_t(index | (select & 0x0C) << 4);
    rgb[c] = dacRgb_[index & pelMask_];
  }
  uint16_t start = uint16_t(crtc_[kCrtcStartHigh] << 8 | crtc_[kCrtcStartLow]);
  uint16_t pitch = uint16_t(crtc_[kCrtcOffset] * 2);
  int pan = ac_[kAcPixelPanning] & 7;
  // Without panning, whole bytes go straight into the picture; with it, a
  // line is built one byte wider and shifted.
  bool direct = pan == 0 && width_ % 8 == 0;
  int bytes = direct ? width_ / 8 : width_ / 8 + 1;
  std::vector<uint32_t> line(direct ? 0 : size_t(bytes) * 8);
  for (int y = 0; y < height_; ++y) {
    uint16_t addr = uint16_t(start + y * pitch);
    uint32_t* px = direct ? &out.pixels[size_t(y) * width_] : line.data();
    for (int i = 0; i < bytes; ++i, ++addr, px += 8) {
      uint32_t c = cells_[addr];
      uint32_t n = kSpread.v[c & 0xFF] | kSpread.v[(c >> 8) & 0xFF] << 1 |
                   kSpread.v[(c >> 16) & 0xFF] << 2 | kSpread.v[c >> 24] << 3;
      for (int k = 0; k < 8; ++k) px[k] = rgb[(n >> (4 * k)) & 0xF];
    }
    if (!direct)
      std::memcpy(&out.pixels[size_t(y) * width_], line.data() + pan, size_t(width_) * 4);
  }
}

void Vga::renderText(Picture& out) {
  bool mono = kind_ == DisplayKind::MonoText;
  const uint8_t* text = pc_.memory() + (mono ? 0xB0000 : 0xB8000);
  int cellHeight = (crtc_[kCrtcMaxScanLine] & 0x1F) + 1;
  int cellWidth = (seq_[kSeqClocking] & 1) ? 8 : 9;
  int cols = std::max(1, crtc_[kCrtcOffset] * 2);
  int preset = crtc_[kCrtcPresetRowScan] & 0x1F;
  const uint8_t* font = cellHeight >= 16   ? kRomFont8x16
                        : cellHeight >= 14 ? kRomFont8x14
                                           : kRomFont8x8;
  int fontHeight = cellHeight >= 16 ? 16 : cellHeight >= 14 ? 14 : 8;
  uint8_t mode = ac_[kAcModeControl];
  bool blink = (mode & 0x08) != 0;
  bool lineGraphics = (mode & 0x04) != 0;
  uint32_t ticks = biosTicks(pc_);
  bool blinkOn = blinkPhaseOn(ticks);

  uint32_t rgb[16];
  for (int c = 0; c < 16; ++c) {
    uint8_t p = ac_[c & ac_[kAcPlaneEnable] & 0x0F];
    rgb[c] = dacRgb_[uint8_t((p & 0x3F) | (ac_[kAcColourSelect] & 0x0C) << 4) & pelMask_];
  }

  uint16_t start = uint16_t(crtc_[kCrtcStartHigh] << 8 | crtc_[kCrtcStartLow]);
  uint16_t cursor = uint16_t(crtc_[kCrtcCursorHigh] << 8 | crtc_[kCrtcCursorLow]);
  int cursorStart = crtc_[kCrtcCursorStart] & 0x1F;
  int cursorEnd = crtc_[kCrtcCursorEnd] & 0x1F;
  bool cursorShown = !(crtc_[kCrtcCursorStart] & 0x20) && cursorPhaseOn(ticks);
  int underline = crtc_[kCrtcUnderline] & 0x1F;
  int mouseCell = textMouseCell();

  for (int y = 0; y < height_; ++y) {
    int v = y + preset;
    int row = v / cellHeight;
    int scan = v % cellHeight;
    uint32_t* px = &out.pixels[size_t(y) * width_];
    for (int col = 0; col * cellWidth < width_; ++col) {
      uint16_t cell = uint16_t(start + row * cols + col);
      // Text memory is 32 KiB; character addresses wrap inside it.
      uint32_t at = uint32_t(cell * 2) & 0x7FFF;
      uint8_t ch = text[at];
      uint8_t attr = text[at + 1];
      if (cell == mouseCell) {
        // The driver's software text cursor: screen mask, then cursor mask.
        const Mouse& m = pc_.mouse();
        uint16_t word = uint16_t(((ch | attr << 8) & m.textScreenMask()) ^ m.textCursorMask());
        ch = uint8_t(word);
        attr = uint8_t(word >> 8);
      }
      uint8_t fg = attr & 0x0F;
      uint8_t bg = attr >> 4;
      if (blink) {
        bg &= 7;
        if ((attr & 0x80) && !blinkOn) fg = bg;
      }
      uint8_t bits = scan < fontHeight ? font[ch * fontHeight + scan] : 0;
      if (mono && (attr & 0x07) == 1 && (attr & 0x70) == 0 && scan == underline) bits = 0xFF;
      if (cursorShown && cell == cursor && cursorStart <= cursorEnd && scan >= cursorStart &&
          scan <= cursorEnd)
        bits = 0xFF;
      uint32_t f = rgb[fg], b = rgb[bg];
      int w = std::min(cellWidth, width_ - col * cellWidth);
      for (int k = 0; k < w && k < 8; ++k) px[col * cellWidth + k] = (bits & (0x80 >> k)) ? f : b;
      if (w == 9) {
        // The ninth column repeats the eighth for the line-drawing characters.
        bool repeat = lineGraphics && ch >= 0xC0 && ch <= 0xDF && (bits & 1);
        px[col * cellWidth + 8] = (repeat || bits == 0xFF) ? f : b;
      }
    }
  }
}

int Vga::textMouseCell() const {
  const Mouse& m = pc_.mouse();
  if (!m.present() || !m.cursorShown() || m.textCursorType() != 0) return -1;
  int cols = std::max(1, crtc_[kCrtcOffset] * 2);
  uint16_t start = uint16_t(crtc_[kCrtcStartHigh] << 8 | crtc_[kCrtcStartLow]);
  // The driver counts 8 of its pixels to a text cell either way.
  return uint16_t(start + (m.y() / 8) * cols + m.x() / 8);
}

uint32_t Vga::ticksToNextBlinkPhase() const {
  if (kind_ == DisplayKind::Planar) return 0;
  bool cursorOn = !(crtc_[kCrtcCursorStart] & 0x20) &&
                  (crtc_[kCrtcCursorStart] & 0x1F) <= (crtc_[kCrtcCursorEnd] & 0x1F);
  bool blinking = (ac_[kAcModeControl] & 0x08) != 0;
  uint32_t period = cursorOn ? kCursorPhaseTicks : blinking ? kBlinkPhaseTicks : 0;
  return period == 0 ? 0 : period - biosTicks(pc_) % period;
}

uint64_t Vga::displayGeneration() const {
  if (changed_) {
    changed_ = false;
    ++generation_;
  }
  if (kind_ == DisplayKind::Planar) return generation_;
  uint32_t ticks = biosTicks(pc_);
  // A phase that shows nothing (the cursor off, blinking off) is no change.
  bool cursorOn = !(crtc_[kCrtcCursorStart] & 0x20) &&
                  (crtc_[kCrtcCursorStart] & 0x1F) <= (crtc_[kCrtcCursorEnd] & 0x1F);
  bool blinking = (ac_[kAcModeControl] & 0x08) != 0;
  uint8_t phase = uint8_t((cursorOn && cursorPhaseOn(ticks) ? 1 : 0) |
                          (blinking && blinkPhaseOn(ticks) ? 2 : 0));
  int mouseCell = textMouseCell();
  if (phase != blinkPhase_ || mouseCell != lastMouseCell_) {
    blinkPhase_ = phase;
    lastMouseCell_ = mouseCell;
    ++generation_;
  }
  // Text memory is plain memory that anyone (this process or the launcher)
  // writes, so the visible page is compared with what was last seen.
  const uint8_t* text = pc_.memory() + (kind_ == DisplayKind::MonoText ? 0xB0000 : 0xB8000);
  uint32_t begin =
      uint32_t(uint16_t(crtc_[kCrtcStartHigh] << 8 | crtc_[kCrtcStartLow]) * 2) & 0x7FFF;
  int cellHeight = (crtc_[kCrtcMaxScanLine] & 0x1F) + 1;
  uint32_t length = std::min<uint32_t>(
      0x8000, uint32_t(std::max(1, crtc_[kCrtcOffset] * 2)) * 2 * (height_ / cellHeight + 1));
  textSnapshot_.resize(length);
  uint32_t first = std::min(length, 0x8000 - begin);
  bool same = std::memcmp(textSnapshot_.data(), text + begin, first) == 0 &&
              std::memcmp(textSnapshot_.data() + first, text, length - first) == 0;
  if (!same) {
    std::memcpy(textSnapshot_.data(), text + begin, first);
    std::memcpy(textSnapshot_.data() + first, text, length - first);
    ++generation_;
  }
  return generation_;
}

}  // namespace platform
