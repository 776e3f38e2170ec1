#include "graphics/display.h"

#include "graphics/conventional_buffer.h"
#include "machine/cpu.h"

namespace graphics {

const PaletteTable standardPalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                      0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};
constexpr PaletteTable kMenuPaletteAtStart = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, kMenuOneColour6,
                                              0x07, 0x38, 0x39, 0x27, 0x3B, 0x3C, 0x3D,
                                              0x3E, 0x3F, 0x00};
PaletteTable menuPalette = kMenuPaletteAtStart;
const PaletteTable openingPalette = {0x00, 0x01, 0x3F, 0x03, 0x04, 0x05, 0x00, 0x07, 0x38,
                                     0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};

uint16_t panX = 0;
uint16_t panY = 0;

void initDisplayControl() {
  panX = 0;
  panY = 0;
  menuPalette = kMenuPaletteAtStart;
}

namespace {

// Attribute Controller register 12h, Colour Plane Enable, through the BIOS.
void setColourPlaneEnable(uint8_t planes) {
  machine::Regs r;
  r.ax = 0x1000;
  r.bx = uint16_t(0x12 | planes << 8);
  machine::intr(0x10, r);
}

// Input status 1, bit 3: vertical retrace. A real adapter toggles it 70 times
// a second; the bound only keeps a display that never retraces from hanging
// the program.
constexpr uint8_t kVerticalRetrace = 0x08;
constexpr uint32_t kRetraceWaitLimit = 1u << 20;

void waitRetrace(uint16_t statusPort, bool set) {
  for (uint32_t k = 0; k < kRetraceWaitLimit; ++k) {
    bool inRetrace = (machine::inPort(statusPort) & kVerticalRetrace) != 0;
    if (inRetrace == set) return;
  }
}

}  // namespace

void hideDisplay() {
  setColourPlaneEnable(0x00);
}
void showDisplay() {
  setColourPlaneEnable(0x0F);
}

void setPaletteRegisters(const PaletteTable& table) {
  // The BIOS reads the table through ES:DX, so it must lie in conventional memory.
  ConventionalCopy copy(table.data(), uint16_t(table.size()));
  if (copy.at().isNull()) return;
  const machine::FarPtr at = copy.at();
  machine::Regs r;
  r.ax = 0x1002;
  r.es = at.segment;
  r.dx = at.offset;
  machine::intr(0x10, r);
}

void panDisplay(uint16_t x, uint16_t y, uint16_t bytesPerLine) {
  panX = x;
  panY = y;
  const uint16_t start = uint16_t(y * bytesPerLine + x / 8);
  const uint8_t pixelPanning = uint8_t(x % 8);
  const uint16_t crtc = machine::peekW(0x0040, 0x0063);
  const uint16_t status = uint16_t(crtc + 6);

  // The start address is latched by the CRTC at the start of a retrace:
  // write it just after one has ended.
  waitRetrace(status, true);
  waitRetrace(status, false);
  machine::disableInterrupts();
  machine::outPortW(crtc, uint16_t(0x0C | (start & 0xFF00)));  // Start Address High
  machine::outPortW(crtc, uint16_t(0x0D | (start << 8)));      // Start Address Low
  machine::enableInterrupts();

  // Row scan and pixel panning take effect at once: change them inside the
  // retrace. Reading the status port has put the Attribute Controller's
  // flip-flop into the index state.
  waitRetrace(status, true);
  machine::disableInterrupts();
  machine::outPortW(crtc, 0x0008);  // Preset Row Scan <- 0
  machine::outPort(0x3C0, 0x33);    // index 13h (Horizontal Pixel Panning), bit 5 keeps video on
  machine::outPort(0x3C0, pixelPanning);
  machine::enableInterrupts();
}

}  // namespace graphics
