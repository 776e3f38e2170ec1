/*
 * Emulates the VGA's register ports and the path a CPU write takes into the four planes. For a
 * port write, out picks the register by the index last selected and hands the data to a setter,
 * which keeps the raw byte for reading back. For the Graphics Controller and the Map Mask, 32-bit
 * masks with one byte lane per plane are derived as well, and writeThroughAlu works from those.
 * Raw registers and derived fields must therefore change together, through setGc and setSeq, or be
 * followed by refreshWritePath.
 */
#include "platform/vga/vga.h"

#include <algorithm>

namespace platform {

Vga::Vga(Pc& pc) : pc_(pc) {
  pc_.mapPorts(0x3B4, 0x3B5, this);
  pc_.mapPorts(0x3BA, 0x3BA, this);
  pc_.mapPorts(0x3C0, 0x3CF, this);
  pc_.mapPorts(0x3D4, 0x3D5, this);
  pc_.mapPorts(0x3DA, 0x3DA, this);
  // All planes enabled and no bit masked. These must be stored before refreshWritePath, which
  // derives the masks from them.
  seq_[kSeqMapMask] = 0x0F;
  gc_[kGcColourDontCare] = 0x0F;
  gc_[kGcBitMask] = 0xFF;
  ac_[kAcPlaneEnable] = 0x0F;
  refreshWritePath();
}

Vga::~Vga() = default;

void Vga::refreshWritePath() {
  for (uint8_t i = 0; i < kGcCount; ++i) refreshGc(i);
  mapMask32_ = expand(seq_[kSeqMapMask]);
}

// Only what depends on Graphics Controller register i: the drawing code
// writes Set/Reset and Bit Mask for every line.
void Vga::refreshGc(uint8_t i) {
  uint8_t v = gc_[i];
  switch (i) {
    case kGcSetReset:
    case kGcEnableSetReset:
      // setReset32_ depends on both registers, so a write to either one recomputes it.
      enableSetReset32_ = expand(gc_[kGcEnableSetReset]);
      setResetAll32_ = expand(gc_[kGcSetReset]);
      setReset32_ = setResetAll32_ & enableSetReset32_;
      break;
    case kGcColourCompare:
      compare32_ = expand(v);
      break;
    case kGcDataRotate:
      rotate_ = v & 7;
      function_ = (v >> 3) & 3;
      // The two shortcut flags combine the write mode with the ALU function, which sit in
      // different registers; the Graphics Mode case has to recompute them too.
      plainWrite_ = writeMode_ == 0 && function_ == 0;
      colourWrite_ = writeMode_ == 2 && function_ == 0;
      break;
    case kGcReadMapSelect:
      // Plane p occupies bits 8p to 8p+7 of a cell: Read Map Select 2 gives a shift of 16.
      readShift_ = uint8_t(8 * (v & 3));
      break;
    case kGcGraphicsMode:
      writeMode_ = v & 3;
      readMode1_ = (v & 0x08) != 0;
      plainWrite_ = writeMode_ == 0 && function_ == 0;
      colourWrite_ = writeMode_ == 2 && function_ == 0;
      break;
    case kGcColourDontCare:
      dontCare32_ = expand(v);
      break;
    case kGcBitMask:
      bitMask_ = v;
      // The multiplication copies the byte into all four plane lanes: 0xF0 becomes 0xF0F0F0F0.
      bitMask32_ = v * 0x01010101u;
      break;
    default:
      break;
  }
}

void Vga::writeThroughAlu(uint16_t offset, uint8_t value) {
  uint32_t data;
  switch (writeMode_) {
    case 0: {
      // Rotates right within the byte: 0x81 by 1 gives 0xC0. The & 7 turns the left shift into 0
      // when the rotation is 0, which leaves the value unchanged.
      uint32_t v = uint8_t(value >> rotate_ | value << ((8 - rotate_) & 7)) * 0x01010101u;
      // Planes under Enable Set/Reset take their Set/Reset bit; the CPU byte reaches only the
      // others.
      data = applyBitMask(alu((v & ~enableSetReset32_) | setReset32_), bitMask32_);
      break;
    }
    case 1:
      // The latched cell goes out whole, past rotation, ALU and bit mask, so value is ignored.
      data = latch_;
      break;
    case 2:
      data = applyBitMask(alu(expand(value)), bitMask32_);
      break;
    default: {
      // In mode 3 the rotated CPU byte narrows the bit mask instead of being data: 0x3C with Bit
      // Mask 0x0F leaves 0x0C. The colour comes from Set/Reset for all planes, whatever Enable
      // Set/Reset holds.
      uint8_t m = uint8_t(value >> rotate_ | value << ((8 - rotate_) & 7)) & bitMask_;
      data = applyBitMask(alu(setResetAll32_), m * 0x01010101u);
      break;
    }
  }
  store(offset, data);
}

void Vga::setGc(uint8_t i, uint8_t v) {
  if (i >= kGcCount) return;
  gc_[i] = v;
  refreshGc(i);
}

void Vga::setSeq(uint8_t i, uint8_t v) {
  if (i >= kSeqCount) return;
  seq_[i] = v;
  if (i == kSeqMapMask) mapMask32_ = expand(v);
  bump();
}

void Vga::setCrtc(uint8_t i, uint8_t v) {
  if (i >= kCrtcCount) return;
  crtc_[i] = v;
  bump();
}

void Vga::setAc(uint8_t i, uint8_t v) {
  if (i >= kAcCount) return;
  // Palette registers hold 6 bits; Pixel Panning and Colour Select 4.
  if (i < 0x10) v &= 0x3F;
  if (i == kAcPixelPanning || i == kAcColourSelect) v &= 0x0F;
  ac_[i] = v;
  bump();
}

void Vga::setMiscOutput(uint8_t v) {
  misc_ = v;
  bump();
}

void Vga::setDac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  dac_[index] = {uint8_t(r & 0x3F), uint8_t(g & 0x3F), uint8_t(b & 0x3F)};
  // Scales 6 bits to the full 8-bit range: 63 becomes 255 and 32 becomes 129. dacRgb_ holds the
  // result as 0xRRGGBB beside the 6-bit values that programs read back.
  auto to8 = [](uint8_t c) { return uint32_t(c & 0x3F) * 255 / 63; };
  dacRgb_[index] = to8(r) << 16 | to8(g) << 8 | to8(b);
  bump();
}

void Vga::dac(uint8_t index, uint8_t& r, uint8_t& g, uint8_t& b) const {
  r = dac_[index][0];
  g = dac_[index][1];
  b = dac_[index][2];
}

void Vga::clearPlanes() {
  cells_.fill(0);
  bump();
}

std::vector<uint8_t> Vga::planeCopy(int p, uint16_t offset, uint32_t count) const {
  // At most one whole plane is copied. The offset wraps at 64 KiB, so two bytes from 0xFFFF are
  // those at 0xFFFF and 0x0000.
  std::vector<uint8_t> out(std::min<uint32_t>(count, 0x10000));
  for (size_t i = 0; i < out.size(); ++i) out[i] = planeByte(p, uint16_t(offset + i));
  return out;
}

void Vga::setDisplay(DisplayKind kind, uint16_t width, uint16_t height) {
  kind_ = kind;
  width_ = width;
  height_ = height;
  bump();
}

uint8_t Vga::in(uint16_t port) {
  if ((port & 0xFFF0) == 0x3B0 || (port & 0xFFF0) == 0x3D0) {
    // The CRTC and Input Status 1 answer only at the address Miscellaneous
    // Output bit 0 selects.
    uint16_t base = crtcPort();
    if (port == base + 1) return crtcIndex_ < kCrtcCount ? crtc_[crtcIndex_] : 0xFF;
    if (port == base) return crtcIndex_;
    if (port == base + 6) {
      // Input Status 1: bit 3 vertical retrace, bit 0 display disabled. They
      // flip every second read, so that any wait on either edge ends within
      // a few reads. Reading it puts the Attribute Controller flip-flop into
      // the index state.
      acDataNext_ = false;
      ++statusReads_;
      return (statusReads_ & 2) ? 0x09 : 0x00;
    }
    return 0xFF;
  }
  switch (port) {
    case 0x3C0:
      return uint8_t(acIndex_ | (acVideoEnabled_ ? 0x20 : 0));
    case 0x3C1:
      return acIndex_ < kAcCount ? ac_[acIndex_] : 0xFF;
    case 0x3C4:
      return seqIndex_;
    case 0x3C5:
      return seqIndex_ < kSeqCount ? seq_[seqIndex_] : 0xFF;
    case 0x3C6:
      return pelMask_;
    case 0x3C7:
      return dacReading_ ? 0x03 : 0x00;
    case 0x3C8:
      return dacWriteIndex_;
    case 0x3C9: {
      uint8_t v = dac_[dacReadIndex_][dacComponent_];
      // Red, green and blue come in turn, then the index moves on, so one index write serves a
      // whole run of entries. dacComponent_ is shared with writes; both index ports reset it.
      if (++dacComponent_ == 3) {
        dacComponent_ = 0;
        ++dacReadIndex_;
      }
      return v;
    }
    case 0x3CC:
      return misc_;
    case 0x3CE:
      return gcIndex_;
    case 0x3CF:
      return gcIndex_ < kGcCount ? gc_[gcIndex_] : 0xFF;
    default:
      return 0xFF;
  }
}

void Vga::out(uint16_t port, uint8_t value) {
  if ((port & 0xFFF0) == 0x3B0 || (port & 0xFFF0) == 0x3D0) {
    uint16_t base = crtcPort();
    if (port == base) crtcIndex_ = value & 0x1F;
    if (port == base + 1) setCrtc(crtcIndex_, value);
    return;
  }
  switch (port) {
    case 0x3C0:
      // One port takes index and data in turn. Reading Input Status 1 first makes the next byte an
      // index: 0x30 then selects register 0x10 with video enabled, and the byte after it is that
      // register's data.
      if (!acDataNext_) {
        acIndex_ = value & 0x1F;
        bool enabled = (value & 0x20) != 0;
        if (enabled != acVideoEnabled_) bump();
        acVideoEnabled_ = enabled;
      } else {
        setAc(acIndex_, value);
      }
      acDataNext_ = !acDataNext_;
      break;
    case 0x3C2:
      setMiscOutput(value);
      break;
    case 0x3C4:
      seqIndex_ = value & 0x07;
      break;
    case 0x3C5:
      setSeq(seqIndex_, value);
      break;
    case 0x3C6:
      pelMask_ = value;
      bump();
      break;
    case 0x3C7:
      dacReadIndex_ = value;
      dacComponent_ = 0;
      dacReading_ = true;
      break;
    case 0x3C8:
      dacWriteIndex_ = value;
      dacComponent_ = 0;
      dacReading_ = false;
      break;
    case 0x3C9:
      // The components wait here until the third arrives, so dac_ never holds a half-written
      // colour.
      dacPending_[dacComponent_] = value & 0x3F;
      if (++dacComponent_ == 3) {
        dacComponent_ = 0;
        setDac(dacWriteIndex_++, dacPending_[0], dacPending_[1], dacPending_[2]);
      }
      break;
    case 0x3CE:
      gcIndex_ = value & 0x0F;
      break;
    case 0x3CF:
      setGc(gcIndex_, value);
      break;
    default:
      break;
  }
}

void Vga::out16(uint16_t port, uint16_t value) {
  // The drawing code sets a Graphics Controller or Sequencer register with
  // one word OUT: index in the low byte, data in the high byte.
  if (port == 0x3CE) {
    gcWord(value);
  } else if (port == 0x3C4) {
    seqIndex_ = value & 0x07;
    // The index stays selected, so a later byte to 0x3C5 goes to the same register.
    setSeq(seqIndex_, uint8_t(value >> 8));
  } else {
    PortDevice::out16(port, value);
  }
}

uint16_t Vga::displayStartLine() const {
  uint16_t start = uint16_t(crtc_[kCrtcStartHigh] << 8 | crtc_[kCrtcStartLow]);
  uint16_t bytesPerLine = uint16_t(crtc_[kCrtcOffset] * 2);
  if (kind_ != DisplayKind::Planar || bytesPerLine == 0) return 0;
  return uint16_t(start / bytesPerLine);
}

}  // namespace platform
