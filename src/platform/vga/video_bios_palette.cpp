// Video BIOS palette services, int 10h AH=10h: Attribute Controller palette
// registers, blink/intensity, colour pages, the DAC and grey-scale summing.
#include "platform/vga/vga.h"
#include "platform/vga/video_bios.h"

namespace platform {

// All three arguments take the one grey when summing is on: pure red 63, 0, 0 is stored as 19, 19,
// 19, since (30 * 63 + 50) / 100 is 19. Writes that go to Vga::setDac directly skip this.
void VideoBios::setDacSummed(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  if (greyScaleSumming()) red = green = blue = greyOf(red, green, blue);
  pc_.vga().setDac(index, red, green, blue);
}

void VideoBios::palette(Regs& r) {
  Vga& vga = pc_.vga();
  switch (r.al()) {
    case 0x00:  // one register: BL index, BH value
      // An index past the last register is dropped, leaving the registers alone.
      if (r.bl() <= kAcColourSelect) vga.setAc(r.bl(), r.bh());
      break;
    case 0x01:
      vga.setAc(kAcOverscan, r.bh());
      break;
    case 0x02: {  // palette registers 0-15 and overscan from ES:DX
      uint32_t at = linearAddress(r.es, r.dx);
      for (uint8_t i = 0; i < 16; ++i) vga.setAc(i, pc_.read8(at + i));
      vga.setAc(kAcOverscan, pc_.read8(at + 16));
      break;
    }
    case 0x03: {  // BL=0 intensity, 1 blink
      // Another BL must leave both places alone: the setting is bit 3 in the register and bit 5 in
      // the BIOS data area, and the two change together.
      if (r.bl() > 1) break;
      uint8_t mc = vga.ac(kAcModeControl);
      vga.setAc(kAcModeControl, r.bl() ? uint8_t(mc | 0x08) : uint8_t(mc & ~0x08));
      setBda8(bda::kModeControl, r.bl() ? uint8_t(bda8(bda::kModeControl) | 0x20)
                                        : uint8_t(bda8(bda::kModeControl) & ~0x20));
      break;
    }
    case 0x07:
      // BH keeps the caller's value when the index is out of range.
      if (r.bl() <= kAcColourSelect) r.setBh(vga.ac(r.bl()));
      break;
    case 0x08:
      r.setBh(vga.ac(kAcOverscan));
      break;
    case 0x09: {
      uint32_t at = linearAddress(r.es, r.dx);
      for (uint8_t i = 0; i < 16; ++i) pc_.write8(at + i, vga.ac(i));
      pc_.write8(at + 16, vga.ac(kAcOverscan));
      break;
    }
    case 0x10:
      setDacSummed(r.bl(), r.dh(), r.ch(), r.cl());
      break;
    case 0x12: {  // CX registers from BX, three bytes each at ES:DX
      uint32_t at = linearAddress(r.es, r.dx);
      // The register number wraps at 256: BX=250 with CX=10 sets 250 to 255, then 0 to 3. CX=0
      // sets nothing.
      for (uint16_t i = 0; i < r.cx; ++i, at += 3)
        setDacSummed(uint8_t(r.bx + i), pc_.read8(at), pc_.read8(at + 1), pc_.read8(at + 2));
      break;
    }
    case 0x13:  // colour page mode (BL=0, BH bit 0) or page (BL=1)
      if (r.bl() == 0) {
        uint8_t mc = vga.ac(kAcModeControl);
        vga.setAc(kAcModeControl, (r.bh() & 1) ? uint8_t(mc | 0x80) : uint8_t(mc & 0x7F));
      } else if (r.bl() == 1) {
        // The page sits in bits 2-3 while mode control bit 7 is clear, so page 3 is stored as 0Ch;
        // with the bit set BH goes in as given. The page mode therefore has to be chosen before
        // the page.
        vga.setAc(kAcColourSelect, (vga.ac(kAcModeControl) & 0x80) ? r.bh() : uint8_t(r.bh() << 2));
      }
      break;
    case 0x15: {
      uint8_t red, green, blue;
      vga.dac(r.bl(), red, green, blue);
      r.setDh(red);
      r.setCh(green);
      r.setCl(blue);
      break;
    }
    case 0x17: {
      uint32_t at = linearAddress(r.es, r.dx);
      for (uint16_t i = 0; i < r.cx; ++i, at += 3) {
        uint8_t red, green, blue;
        vga.dac(uint8_t(r.bx + i), red, green, blue);
        pc_.write8(at, red);
        pc_.write8(at + 1, green);
        pc_.write8(at + 2, blue);
      }
      break;
    }
    case 0x18:
      vga.out(0x3C6, r.bl());
      break;
    case 0x19:
      r.setBl(vga.in(0x3C6));
      break;
    case 0x1A:
      r.setBl((vga.ac(kAcModeControl) & 0x80) ? 1 : 0);
      // Undoes the shift made when the page was set: 0Ch comes back as 3.
      r.setBh((vga.ac(kAcModeControl) & 0x80) ? vga.ac(kAcColourSelect)
                                              : uint8_t(vga.ac(kAcColourSelect) >> 2));
      break;
    case 0x1B: {  // grey-scale sum of CX registers from BX
      // Sums whether or not summing is switched on. A second pass changes nothing, as a grey g
      // gives (100 * g + 50) / 100, which is g again.
      for (uint16_t i = 0; i < r.cx; ++i) {
        uint8_t index = uint8_t(r.bx + i);
        uint8_t red, green, blue;
        vga.dac(index, red, green, blue);
        uint8_t grey = greyOf(red, green, blue);
        vga.setDac(index, grey, grey, grey);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace platform
