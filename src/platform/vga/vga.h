#pragma once
// The VGA: four 64 KiB planes behind the A000 window with the latches, the
// Graphics Controller, Sequencer, CRTC, Attribute Controller and DAC, and the
// production of the picture the monitor shows.
//
// The CPU path (readWindow/writeWindow) is inline: the whole canvas is drawn
// with a read and a write per byte, so everything it needs from the registers
// is kept precomputed, refreshed whenever one of those registers is written.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc.h"

namespace platform {

// The picture as the monitor shows it: RGB pixels, 0xRRGGBB.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Graphics Controller registers (port 3CEh index, 3CFh data).
//   0 Set/Reset          bits 3-0: colour written to the planes enabled in 1
//   1 Enable Set/Reset   bits 3-0: planes that take Set/Reset in write mode 0
//   2 Colour Compare     bits 3-0: colour read mode 1 looks for
//   3 Data Rotate        bits 2-0 rotate count, bits 4-3 function (replace/AND/OR/XOR)
//   4 Read Map Select    bits 1-0: plane a read-mode-0 read returns
//   5 Graphics Mode      bits 1-0 write mode, bit 3 read mode, bit 4 odd/even
//   6 Miscellaneous      bit 0 graphics, bits 3-2 memory map
//   7 Colour Don't Care  bits 3-0: planes the compare looks at
//   8 Bit Mask           pixels a write may change (0: from the latches)
enum GcIndex : uint8_t {
  kGcSetReset = 0,
  kGcEnableSetReset,
  kGcColourCompare,
  kGcDataRotate,
  kGcReadMapSelect,
  kGcGraphicsMode,
  kGcMiscellaneous,
  kGcColourDontCare,
  kGcBitMask,
  kGcCount
};

// Sequencer registers (3C4h/3C5h).
//   1 Clocking Mode  bit 5 screen off, bit 0 8-dot characters
//   2 Map Mask       bits 3-0: planes a CPU write reaches
//   4 Memory Mode    bit 3 chain 4, bit 2 odd/even off, bit 1 extended memory
enum SeqIndex : uint8_t {
  kSeqReset = 0,
  kSeqClocking,
  kSeqMapMask,
  kSeqCharMap,
  kSeqMemory,
  kSeqCount
};

// CRTC registers used here (3D4h/3D5h, or 3B4h/3B5h when Miscellaneous
// Output bit 0 selects the monochrome addresses).
enum CrtcIndex : uint8_t {
  kCrtcPresetRowScan = 0x08,
  kCrtcMaxScanLine = 0x09,
  kCrtcCursorStart = 0x0A,
  kCrtcCursorEnd = 0x0B,
  kCrtcStartHigh = 0x0C,
  kCrtcStartLow = 0x0D,
  kCrtcCursorHigh = 0x0E,
  kCrtcCursorLow = 0x0F,
  kCrtcOffset = 0x13,
  kCrtcUnderline = 0x14,
  kCrtcCount = 0x19
};

// Attribute Controller registers (3C0h index/data flip-flop, 3C1h read).
//   00-0F palette: 6-bit colour per colour number
//   10 Mode Control   bit 0 graphics, bit 1 mono, bit 2 line graphics, bit 3 blink,
//                     bit 7 palette bits 5-4 from Colour Select
//   11 Overscan, 12 Colour Plane Enable, 13 Horizontal Pixel Panning, 14 Colour Select
enum AcIndex : uint8_t {
  kAcModeControl = 0x10,
  kAcOverscan,
  kAcPlaneEnable,
  kAcPixelPanning,
  kAcColourSelect,
  kAcCount
};

// Bits 3-0 of a plane register as a byte per plane: bit p gives 0xFF in byte p.
inline constexpr std::array<uint32_t, 16> kPlaneBytes = [] {
  std::array<uint32_t, 16> t{};
  for (uint32_t n = 0; n < 16; ++n) {
    for (uint32_t p = 0; p < 4; ++p) t[n] |= (n >> p & 1) ? 0xFFu << (8 * p) : 0;
  }
  return t;
}();

// How the display is laid out; set by the video BIOS with each mode.
enum class DisplayKind : uint8_t { ColourText, MonoText, Planar };

class Vga : public PortDevice {
 public:
  explicit Vga(Pc& pc);
  ~Vga() override;

  // CPU access to the A000 window. Every read loads the four latches, which
  // is one load: the planes are stored interleaved, plane p in byte p of the
  // cell at each offset.
  uint8_t readWindow(uint16_t offset) {
    latch_ = cells_[offset];
    if (!readMode1_) return uint8_t(latch_ >> readShift_);
    // Read mode 1: a bit is set where every plane named in Colour Don't Care
    // matches Colour Compare.
    uint32_t diff = (latch_ ^ compare32_) & dontCare32_;
    diff |= diff >> 16;
    diff |= diff >> 8;
    return uint8_t(~diff);
  }

  // Write mode 0 with the replace function, which all drawing but copies and
  // XOR outlines uses, is kept inline and small; the rest is a call away.
  // Write mode 2 with replace, which paints text, is the other inline case.
  void writeWindow(uint16_t offset, uint8_t value) {
    if (plainWrite_) {
      uint32_t v = uint8_t(value >> rotate_ | value << ((8 - rotate_) & 7)) * 0x01010101u;
      store(offset, applyBitMask((v & ~enableSetReset32_) | setReset32_, bitMask32_));
    } else if (colourWrite_) {
      store(offset, applyBitMask(kPlaneBytes[value & 15], bitMask32_));
    } else {
      writeThroughAlu(offset, value);
    }
  }

  // `count` bytes from `offset` on (not past the window's end), each read and
  // then written with `value`, as a loop of readWindow and writeWindow does:
  // the middle of every line the drawing code fills.
  void latchAndWriteRun(uint16_t offset, uint32_t count, uint8_t value) {
    if (count == 0) return;
    if (!plainWrite_) {
      for (uint32_t k = 0; k < count; ++k, ++offset) {
        latch_ = cells_[offset];
        writeThroughAlu(offset, value);
      }
      return;
    }
    uint32_t v = uint8_t(value >> rotate_ | value << ((8 - rotate_) & 7)) * 0x01010101u;
    const uint32_t data = ((v & ~enableSetReset32_) | setReset32_) & bitMask32_;
    const uint32_t keep = ~bitMask32_, planes = mapMask32_;
    uint32_t* cell = &cells_[offset];
    uint32_t old = 0;
    for (uint32_t k = 0; k < count; ++k) {
      old = cell[k];
      cell[k] = (old & ~planes) | ((data | (old & keep)) & planes);
    }
    latch_ = old;
    changed_ = true;
  }
  // A word OUT to 3CEh: the Graphics Controller's index in the low byte, its
  // data in the high one. The drawing code sets the bit mask for every line
  // and every line of a glyph, so that one is kept inline.
  void gcWord(uint16_t value) {
    gcIndex_ = value & 0x0F;
    uint8_t v = uint8_t(value >> 8);
    if (gcIndex_ == kGcBitMask) {
      gc_[kGcBitMask] = v;
      bitMask_ = v;
      bitMask32_ = v * 0x01010101u;
    } else if (gcIndex_ == kGcSetReset) {
      gc_[kGcSetReset] = v;
      setResetAll32_ = kPlaneBytes[v & 15];
      setReset32_ = setResetAll32_ & enableSetReset32_;
    } else {
      setGc(gcIndex_, v);
    }
  }

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;
  void out16(uint16_t port, uint16_t value) override;

  // Direct plane access, past the latches and the write path.
  uint8_t planeByte(int p, uint16_t offset) const {
    return uint8_t(cells_[offset] >> (8 * (p & 3)));
  }
  void setPlaneByte(int p, uint16_t offset, uint8_t v) {
    uint32_t shift = 8 * (p & 3);
    cells_[offset] = (cells_[offset] & ~(0xFFu << shift)) | uint32_t(v) << shift;
    changed_ = true;
  }
  // All four planes at an offset, plane p in byte p.
  uint32_t cell(uint16_t offset) const { return cells_[offset]; }
  void setCell(uint16_t offset, uint32_t planes) {
    cells_[offset] = planes;
    changed_ = true;
  }
  // `count` bytes of plane p from `offset` on; offsets wrap at 64 KiB.
  std::vector<uint8_t> planeCopy(int p, uint16_t offset = 0, uint32_t count = 0x10000) const;
  void markChanged() { changed_ = true; }
  uint32_t latches() const { return latch_; }

  // The display as produced from memory and registers: mode 12h and the other
  // graphics modes from the planes through the attribute palette and the DAC;
  // text modes from text memory (B800, or B000 for mode 7) with blink and cursor.
  void render(Picture& out);
  // Changes whenever something that may change the picture happens (a write
  // to video memory, a register, the DAC, the blink phase).
  uint64_t displayGeneration() const;
  // Ticks of the BIOS count until the text cursor or blinking characters
  // next change phase; 0 when no phase shows (graphics, neither shown).
  uint32_t ticksToNextBlinkPhase() const;
  // First canvas line of the display (CRTC start address / bytes per line).
  uint16_t displayStartLine() const;
  bool textMode() const { return kind_ != DisplayKind::Planar; }

  // --- for the video BIOS: direct register access and the display layout ---
  void setDisplay(DisplayKind kind, uint16_t width, uint16_t height);
  DisplayKind displayKind() const { return kind_; }
  uint8_t gc(uint8_t i) const { return i < kGcCount ? gc_[i] : 0xFF; }
  uint8_t seq(uint8_t i) const { return i < kSeqCount ? seq_[i] : 0xFF; }
  uint8_t crtc(uint8_t i) const { return i < kCrtcCount ? crtc_[i] : 0xFF; }
  uint8_t ac(uint8_t i) const { return i < kAcCount ? ac_[i] : 0xFF; }
  void setGc(uint8_t i, uint8_t v);
  void setSeq(uint8_t i, uint8_t v);
  void setCrtc(uint8_t i, uint8_t v);
  void setAc(uint8_t i, uint8_t v);
  void setMiscOutput(uint8_t v);
  uint8_t miscOutput() const { return misc_; }
  // DAC entry as 6-bit components.
  void setDac(uint8_t index, uint8_t r, uint8_t g, uint8_t b);
  void dac(uint8_t index, uint8_t& r, uint8_t& g, uint8_t& b) const;
  void clearPlanes();

 private:
  // Bits 3-0 of a plane register as a byte per plane: bit p gives 0xFF in byte p.
  static uint32_t expand(uint8_t nibble) { return kPlaneBytes[nibble & 15]; }
  uint32_t alu(uint32_t data) const {
    switch (function_) {
      case 1:
        return data & latch_;
      case 2:
        return data | latch_;
      case 3:
        return data ^ latch_;
      default:
        return data;
    }
  }
  uint32_t applyBitMask(uint32_t data, uint32_t mask32) const {
    return (data & mask32) | (latch_ & ~mask32);
  }
  // Map Mask: only the enabled planes take the data.
  void store(uint16_t offset, uint32_t data) {
    uint32_t& cell = cells_[offset];
    cell = (cell & ~mapMask32_) | (data & mapMask32_);
    changed_ = true;
  }
  void writeThroughAlu(uint16_t offset, uint8_t value);
  void refreshWritePath();
  void refreshGc(uint8_t i);
  uint16_t crtcPort() const { return (misc_ & 1) ? 0x3D4 : 0x3B4; }
  void renderPlanar(Picture& out);
  void renderText(Picture& out);
  uint32_t overscanRgb() const;
  bool blankDisplay() const;
  void bump() { changed_ = true; }

  Pc& pc_;
  std::array<uint32_t, 0x10000> cells_{};
  uint32_t latch_ = 0;

  // Precomputed from the registers for the CPU path.
  uint8_t writeMode_ = 0, rotate_ = 0, function_ = 0, readShift_ = 0;
  uint8_t bitMask_ = 0xFF;
  bool readMode1_ = false;
  bool plainWrite_ = true;    // write mode 0, function replace
  bool colourWrite_ = false;  // write mode 2, function replace
  uint32_t setReset32_ = 0, setResetAll32_ = 0, enableSetReset32_ = 0, bitMask32_ = ~0u;
  uint32_t mapMask32_ = ~0u;
  uint32_t compare32_ = 0, dontCare32_ = 0;

  std::array<uint8_t, kGcCount> gc_{};
  std::array<uint8_t, kSeqCount> seq_{};
  std::array<uint8_t, kCrtcCount> crtc_{};
  std::array<uint8_t, kAcCount> ac_{};
  uint8_t gcIndex_ = 0, seqIndex_ = 0, crtcIndex_ = 0, acIndex_ = 0;
  bool acDataNext_ = false;     // the 3C0h flip-flop
  bool acVideoEnabled_ = true;  // index bit 5: palette address source
  uint8_t misc_ = 0x63;
  uint8_t statusReads_ = 0;

  std::array<std::array<uint8_t, 3>, 256> dac_{};
  std::array<uint32_t, 256> dacRgb_{};
  uint8_t pelMask_ = 0xFF;
  uint8_t dacWriteIndex_ = 0, dacReadIndex_ = 0, dacComponent_ = 0;
  bool dacReading_ = false;
  std::array<uint8_t, 3> dacPending_{};

  DisplayKind kind_ = DisplayKind::ColourText;
  uint16_t width_ = 720, height_ = 400;

  // Set by anything that may change the picture; displayGeneration() turns
  // it into a new generation, so a write costs a store, not a count. It also
  // notices text memory and blink phase changes, which happen without going
  // through this device.
  mutable bool changed_ = false;
  mutable uint64_t generation_ = 1;
  mutable std::vector<uint8_t> textSnapshot_;
  mutable uint8_t blinkPhase_ = 0;
  mutable int lastMouseCell_ = -1;
  // The cell under the mouse driver's software text cursor, or -1.
  int textMouseCell() const;
};

}  // namespace platform
