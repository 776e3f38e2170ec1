// Video BIOS: the int 10h dispatch, mode sets, cursor and pages, power-on
// and resume.
#include "platform/vga/video_bios.h"

#include "platform/vga/rom_font.h"
#include "platform/vga/vga.h"

namespace platform {

namespace {

// Programs the emulated video hardware for each supported display mode and answers int 10h. The
// table below drives all of it: a mode set or a resume finds its row, writes the registers and
// default colours from it, and a mode set then rewrites the BIOS data area. That data area, not
// this class, holds the current mode, page, cursor and option flags, so later calls read them back
// from there and follow whatever a program has stored. Register programming is kept apart from the
// data area updates so that resume can rebuild the hardware without losing the saved state.
const VideoMode kModes[] = {
    {0x00, DisplayKind::ColourText, 360, 400, 40, 25, 16, 0x0800},
    {0x01, DisplayKind::ColourText, 360, 400, 40, 25, 16, 0x0800},
    {0x02, DisplayKind::ColourText, 720, 400, 80, 25, 16, 0x1000},
    {0x03, DisplayKind::ColourText, 720, 400, 80, 25, 16, 0x1000},
    {0x07, DisplayKind::MonoText, 720, 350, 80, 25, 14, 0x1000},
    {0x0D, DisplayKind::Planar, 320, 200, 40, 25, 8, 0x2000},
    {0x0E, DisplayKind::Planar, 640, 200, 80, 25, 8, 0x4000},
    {0x10, DisplayKind::Planar, 640, 350, 80, 25, 14, 0x8000},
    {0x12, DisplayKind::Planar, 640, 480, 80, 30, 16, 0xA000},
};

// Expects the number without the keep-memory bit 7. Null means the mode is not in the table, and
// callers must check for it.
const VideoMode* findMode(uint8_t number) {
  for (const VideoMode& m : kModes)
    if (m.number == number) return &m;
  return nullptr;
}

// The 16-colour default palette, and the one of the monochrome mode.
constexpr uint8_t kColourPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                        0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr uint8_t kMonoPalette[16] = {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
                                      0x10, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18};

}  // namespace

// The handler captures this object, so it must outlive every int 10h call made through pc_.
VideoBios::VideoBios(Pc& pc) : pc_(pc) {
  pc_.setBiosHandler(0x10, [this](Pc&, Regs& r) { int10(r); });
}

bool VideoBios::greyScaleSumming() {
  return (bda8(bda::kVgaFlags) & 0x02) != 0;
}

// Looked up afresh on each call, because a program may have written the mode byte itself; the
// result is null if that byte names no row in the table.
const VideoMode* VideoBios::currentMode() {
  return findMode(bda8(bda::kVideoMode));
}

// The flag bytes have to be in place before the closing setMode: it reads the palette-loading bit
// in kVgaFlags and, for the cursor shape, the emulation bit in kEgaInfo. Both start clear, so
// default colours load and cursor emulation is on.
void VideoBios::powerOn() {
  installRomFonts();
  pc_.setVector(0x1F, FarPtr{kRomFont8x8UpperOffset, kBiosSegment});
  bool mda = pc_.config().adapter == Adapter::Mda;
  // Equipment word bits 5-4: the initial video mode (10b colour 80x25, 11b mono).
  uint16_t equipment = bda16(bda::kEquipment);
  setBda16(bda::kEquipment, uint16_t((equipment & ~0x30) | (mda ? 0x30 : 0x20)));
  setBda8(bda::kEgaInfo, 0x60);
  setBda8(bda::kEgaSwitches, 0x09);
  // A monochrome display on a VGA shows grey: summing starts on.
  bool grey = pc_.config().monoDisplay && pc_.config().adapter == Adapter::Vga;
  setBda8(bda::kVgaFlags, uint8_t(0x11 | (grey ? 0x02 : 0)));
  setMode(mda ? 0x07 : 0x03);
}

// Rebuilds the registers from the data area. It does not go through setMode for a known mode,
// since that would zero the page start and cursor positions and clear video memory.
void VideoBios::resume() {
  installRomFonts();
  const VideoMode* m = currentMode();
  if (!m) {
    // The data area names no mode this BIOS knows: start over in text mode,
    // keeping the memory.
    setMode(0x83);
    return;
  }
  programMode(*m);
  loadDefaultColours(*m);
  // Blink or intensity as the last program left it (mode control bit 5).
  uint8_t mc = pc_.vga().ac(kAcModeControl);
  // programMode has just switched blinking on for text modes, so the saved choice must be applied
  // after it.
  if (m->kind != DisplayKind::Planar)
    pc_.vga().setAc(kAcModeControl, (bda8(bda::kModeControl) & 0x20) ? (mc | 0x08) : (mc & ~0x08));
  // The data area counts the page start in bytes, the CRTC in character cells: 0x1000 becomes
  // 0x800.
  uint16_t start = uint16_t(bda16(bda::kPageStart) / 2);
  pc_.vga().setCrtc(kCrtcStartHigh, uint8_t(start >> 8));
  pc_.vga().setCrtc(kCrtcStartLow, uint8_t(start));
  // The saved shape is the one the caller asked for, before any emulation, so passing it through
  // again does not shift it twice.
  setCursorShape(bda16(bda::kCursorShape));
  updateCrtcCursor();
}

// Leaves the data area alone. The start address and cursor registers end up zero, so callers must
// set them afterwards.
void VideoBios::programMode(const VideoMode& m) {
  Vga& vga = pc_.vga();
  bool text = m.kind != DisplayKind::Planar;
  bool mono = m.kind == DisplayKind::MonoText;
  vga.setMiscOutput(mono ? 0x62 : 0x63);
  // Text uses 9-dot characters, which is what makes 80 columns 720 pixels wide and 40 columns 360.
  vga.setSeq(kSeqClocking, text ? 0x00 : 0x01);
  vga.setSeq(kSeqMapMask, text ? 0x03 : 0x0F);
  vga.setSeq(kSeqCharMap, 0x00);
  vga.setSeq(kSeqMemory, text ? 0x02 : 0x06);
  // Clears any set/reset, rotate, function or write mode a program left behind, before the few
  // non-zero values are set.
  for (uint8_t i = 0; i < kGcCount; ++i) vga.setGc(i, 0);
  vga.setGc(kGcGraphicsMode, text ? 0x10 : 0x00);
  vga.setGc(kGcMiscellaneous, text ? (mono ? 0x0A : 0x0E) : 0x05);
  vga.setGc(kGcColourDontCare, 0x0F);
  vga.setGc(kGcBitMask, 0xFF);
  for (uint8_t i = 0; i < kCrtcCount; ++i) vga.setCrtc(i, 0);
  // The unit is two cells or two bytes per plane, and the renderer doubles it: 80 columns give 40,
  // and so do 640 pixels (80 bytes a line).
  vga.setCrtc(kCrtcOffset, uint8_t(text ? m.columns / 2 : m.width / 16));
  vga.setCrtc(kCrtcMaxScanLine, uint8_t(text ? m.charHeight - 1 : 0));
  // 0x0D is the last scan line of the 14-line monochrome cell; 0x1F lies below a 16-line cell, so
  // no underline falls inside it.
  vga.setCrtc(kCrtcUnderline, text ? (mono ? 0x0D : 0x1F) : 0x00);
  const uint8_t* palette = mono ? kMonoPalette : kColourPalette;
  for (uint8_t i = 0; i < 16; ++i) vga.setAc(i, palette[i]);
  vga.setAc(kAcModeControl, text ? (mono ? 0x0E : 0x0C) : 0x01);
  vga.setAc(kAcOverscan, 0);
  vga.setAc(kAcPlaneEnable, 0x0F);
  vga.setAc(kAcPixelPanning, text ? 0x08 : 0x00);
  vga.setAc(kAcColourSelect, 0);
  // Input Status 1 read, then index 20h: the flip-flop to index and the
  // palette address source back to the display.
  pc_.in8(mono ? 0x3BA : 0x3DA);
  pc_.out8(0x3C0, 0x20);
  vga.setDisplay(m.kind, m.width, m.height);
}

void VideoBios::loadDefaultColours(const VideoMode& m) {
  // Returning here also keeps the PEL mask, so a program's own colours survive a mode set whole.
  if (bda8(bda::kVgaFlags) & 0x08) return;  // default palette loading disabled
  Vga& vga = pc_.vga();
  // A narrower mask left by a program would fold the DAC indexes together.
  vga.out(0x3C6, 0xFF);
  for (int i = 0; i < 256; ++i) {
    uint8_t v = uint8_t(i & 0x3F);
    uint8_t r, g, b;
    if (m.kind == DisplayKind::MonoText) {
      // Bit 3 the video signal, bit 4 the intensity.
      r = g = b = uint8_t((v & 0x08 ? 42 : 0) + (v & 0x10 ? 21 : 0));
    } else {
      // The EGA encoding: bits 2-0 red, green, blue at 2/3, bits 5-3 at 1/3.
      r = uint8_t((v & 0x04 ? 42 : 0) + (v & 0x20 ? 21 : 0));
      // Palette value 0x14 has bits 4 and 2 set, so red is 42, green 21 and blue 0: brown instead
      // of dark yellow.
      g = uint8_t((v & 0x02 ? 42 : 0) + (v & 0x10 ? 21 : 0));
      b = uint8_t((v & 0x01 ? 42 : 0) + (v & 0x08 ? 21 : 0));
    }
    // Without this the upper entries would repeat the first 64, because v keeps only six bits.
    if (i >= 64) r = g = b = 0;
    setDacSummed(uint8_t(i), r, g, b);
  }
}

// Bit 7 of AL asks for video memory to be kept; the other bits are the mode number.
void VideoBios::setMode(uint8_t al) {
  const VideoMode* m = findMode(al & 0x7F);
  if (!m) return;  // a mode this adapter does not have: nothing changes
  bool keep = (al & 0x80) != 0;
  // Remembered so that function 0Fh can report the mode with the same bit 7.
  setBda8(bda::kEgaInfo, uint8_t((bda8(bda::kEgaInfo) & 0x7F) | (keep ? 0x80 : 0)));
  programMode(*m);
  loadDefaultColours(*m);
  if (!keep) {
    if (m->kind == DisplayKind::Planar) {
      pc_.vga().clearPlanes();
    } else {
      uint8_t* text = pc_.memory() + (m->kind == DisplayKind::MonoText ? 0xB0000 : 0xB8000);
      // Fills the whole 32 KiB, hence every page, with spaces in attribute 07h.
      for (int i = 0; i < 0x8000; i += 2) {
        text[i] = 0x20;
        text[i + 1] = 0x07;
      }
    }
  }
  bool mono = m->kind == DisplayKind::MonoText;
  setBda8(bda::kVideoMode, m->number);
  setBda16(bda::kColumns, m->columns);
  setBda16(bda::kPageSize, m->pageSize);
  setBda16(bda::kPageStart, 0);
  for (uint16_t p = 0; p < 8; ++p) setBda16(bda::cursorPosition(p), 0);
  setBda8(bda::kActivePage, 0);
  setBda16(bda::kCrtcPort, mono ? 0x3B4 : 0x3D4);
  // Indexed by mode number. Entries 4 to 6 are placeholders, as the mode table has no such modes.
  // The others have bit 5 set, matching the blinking that programMode enables.
  static const uint8_t kModeControl[] = {0x2C, 0x28, 0x2D, 0x29, 0, 0, 0, 0x29};
  setBda8(bda::kModeControl, m->number <= 7 ? kModeControl[m->number] : 0x29);
  setBda8(bda::kColourSelect, 0x30);
  setBda8(bda::kRowsLess1, uint8_t(m->rows - 1));
  // Must be stored before setCursorShape below, which reads the cell height from here.
  setBda16(bda::kCharHeight, m->charHeight);
  if (m->kind == DisplayKind::Planar) {
    uint16_t font = m->charHeight == 16   ? kRomFont8x16Offset
                    : m->charHeight == 14 ? kRomFont8x14Offset
                                          : kRomFont8x8Offset;
    pc_.setVector(0x43, FarPtr{font, kBiosSegment});
  } else {
    pc_.setVector(0x43, FarPtr{kRomFont8x8Offset, kBiosSegment});
  }
  setCursorShape(mono ? 0x0B0C : 0x0607);
  updateCrtcCursor();
}

void VideoBios::setCursorShape(uint16_t cx) {
  // Stored unadjusted, so function 03h returns exactly what the caller set.
  setBda16(bda::kCursorShape, cx);
  uint8_t start = uint8_t(cx >> 8), end = uint8_t(cx & 0x1F);
  uint8_t off = start & 0x60;
  start &= 0x1F;
  uint8_t height = uint8_t(bda16(bda::kCharHeight));
  // Cursor emulation: a shape given for 8-line cells is moved to the bottom
  // of taller cells, as programs written for the colour adapter expect.
  if (!(bda8(bda::kEgaInfo) & 0x01) && height > 8 && start < 8 && end < 8) {
    if (start >= 4 && end >= start) {
      start = uint8_t(start + height - 9);
      end = uint8_t(end + height - 9);
    } else if (end >= 4) {
      end = uint8_t(end + height - 9);
    }
  }
  // Only 01b in bits 6-5 of CH hides the cursor; the CRTC's own off switch is bit 5.
  pc_.vga().setCrtc(kCrtcCursorStart, uint8_t(start | (off == 0x20 ? 0x20 : 0)));
  pc_.vga().setCrtc(kCrtcCursorEnd, end);
}

void VideoBios::updateCrtcCursor() {
  uint8_t page = bda8(bda::kActivePage) & 7;
  uint16_t pos = bda16(bda::cursorPosition(page));
  uint16_t cols = bda16(bda::kColumns);
  // Row is the high byte, column the low one. In mode 3, page 1, row 2, column 5 gives 0x800 + 160
  // + 5 = 0x8A5.
  uint16_t at = uint16_t(bda16(bda::kPageStart) / 2 + (pos >> 8) * cols + (pos & 0xFF));
  pc_.vga().setCrtc(kCrtcCursorHigh, uint8_t(at >> 8));
  pc_.vga().setCrtc(kCrtcCursorLow, uint8_t(at));
}

void VideoBios::setCursorPosition(uint8_t page, uint16_t rowColumn) {
  page &= 7;
  setBda16(bda::cursorPosition(page), rowColumn);
  // For a hidden page the position is only saved; selectPage brings it to the CRTC when that page
  // is shown.
  if (page == bda8(bda::kActivePage)) updateCrtcCursor();
}

void VideoBios::selectPage(uint8_t page) {
  const VideoMode* m = currentMode();
  if (!m || m->kind == DisplayKind::Planar || page > 7) return;
  setBda8(bda::kActivePage, page);
  uint16_t start = uint16_t(page * m->pageSize);
  // updateCrtcCursor adds this page start, so it has to be stored before that call.
  setBda16(bda::kPageStart, start);
  pc_.vga().setCrtc(kCrtcStartHigh, uint8_t((start / 2) >> 8));
  pc_.vga().setCrtc(kCrtcStartLow, uint8_t(start / 2));
  updateCrtcCursor();
}

// Results go back in r. An unknown function leaves the registers untouched.
void VideoBios::int10(Regs& r) {
  switch (r.ah()) {
    case 0x00:
      setMode(r.al());
      break;
    case 0x01:
      setCursorShape(r.cx);
      break;
    case 0x02:
      setCursorPosition(r.bh(), r.dx);
      break;
    case 0x03:
      r.dx = bda16(bda::cursorPosition(r.bh() & 7));
      r.cx = bda16(bda::kCursorShape);
      break;
    case 0x05:
      selectPage(r.al());
      break;
    case 0x06:
      scroll(r, true);
      break;
    case 0x07:
      scroll(r, false);
      break;
    case 0x08:
      readCell(r);
      break;
    case 0x09:
      writeCells(r, true);
      break;
    case 0x0A:
      writeCells(r, false);
      break;
    case 0x0E:
      teletype(r);
      break;
    case 0x0F:
      r.setAl(uint8_t(bda8(bda::kVideoMode) | (bda8(bda::kEgaInfo) & 0x80)));
      r.setAh(uint8_t(bda16(bda::kColumns)));
      r.setBh(bda8(bda::kActivePage));
      break;
    case 0x10:
      palette(r);
      break;
    case 0x11:
      fonts(r);
      break;
    case 0x12:
      alternateSelect(r);
      break;
    case 0x1A:
      displayCombination(r);
      break;
    default:
      break;
  }
}

// AL=12h on return tells the caller that a setting was accepted; the early returns leave AL as it
// came.
void VideoBios::alternateSelect(Regs& r) {
  Adapter a = pc_.config().adapter;
  switch (r.bl()) {
    case 0x10:
      // EGA information. Without an EGA-class BIOS the registers come back
      // untouched, which is how callers tell.
      if (a != Adapter::Vga && a != Adapter::Ega && a != Adapter::Ega64k) return;
      r.setBh(pc_.config().monoDisplay || bda8(bda::kVideoMode) == 7 ? 1 : 0);
      // Memory size code: 0 for 64 KiB, 3 for 256 KiB.
      r.setBl(a == Adapter::Ega64k ? 0 : 3);
      r.cx = uint16_t(bda8(bda::kEgaSwitches) & 0x0F);  // CH feature bits 0, CL switch settings
      break;
    case 0x31:  // default palette loading: AL=0 on, 1 off
      if (a != Adapter::Vga || r.al() > 1) return;
      // Takes effect at the next mode set, when loadDefaultColours tests the bit.
      setBda8(bda::kVgaFlags, uint8_t((bda8(bda::kVgaFlags) & ~0x08) | (r.al() ? 0x08 : 0)));
      r.setAl(0x12);
      break;
    case 0x33:  // grey-scale summing: AL=0 on, 1 off
      if (a != Adapter::Vga || r.al() > 1) return;
      // The sense is inverted here: AL=0 sets the bit.
      setBda8(bda::kVgaFlags, uint8_t((bda8(bda::kVgaFlags) & ~0x02) | (r.al() == 0 ? 0x02 : 0)));
      r.setAl(0x12);
      break;
    case 0x34:  // cursor emulation: AL=0 on, 1 off
      if (a != Adapter::Vga || r.al() > 1) return;
      // The current cursor stays as it is; the bit is consulted the next time a shape is set.
      setBda8(bda::kEgaInfo, uint8_t((bda8(bda::kEgaInfo) & ~0x01) | r.al()));
      r.setAl(0x12);
      break;
    default:
      break;
  }
}

void VideoBios::displayCombination(Regs& r) {
  // Other adapters leave AL unchanged, so a caller that does not find 1Ah there knows the function
  // is absent.
  if (pc_.config().adapter != Adapter::Vga) return;
  if (r.al() == 0x00) {
    // 07h is a VGA with a monochrome display, 08h one with a colour display; BH=0 means no second
    // display.
    r.setBl(pc_.config().monoDisplay ? 0x07 : 0x08);
    r.setBh(0x00);
    r.setAl(0x1A);
  } else if (r.al() == 0x01) {
    r.setAl(0x1A);
  }
}

}  // namespace platform
