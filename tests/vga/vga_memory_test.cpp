// The CPU side of the VGA: latches, read modes and write modes, checked
// against plane bytes worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "platform/vga/vga.h"

using namespace platform;

namespace {

constexpr uint32_t kWindow = 0xA0000;
// The planes at offset 0 before each case: one distinct pattern per plane.
constexpr std::array<uint8_t, 4> kOld = {0xF0, 0xCC, 0xAA, 0x0F};

struct WriteCase {
  const char* name;
  uint8_t mode;    // Graphics Mode register
  uint8_t rotate;  // Data Rotate register (function in bits 4-3)
  uint8_t setReset, enableSetReset, bitMask, mapMask;
  uint8_t value;
  std::array<uint8_t, 4> expected;
};

const WriteCase kWriteCases[] = {
    {"mode0 replace", 0x00, 0x00, 0x0, 0x0, 0xFF, 0xF, 0x5A, {0x5A, 0x5A, 0x5A, 0x5A}},
    {"mode0 map mask 0101", 0x00, 0x00, 0x0, 0x0, 0xFF, 0x5, 0x5A, {0x5A, 0xCC, 0x5A, 0x0F}},
    {"mode0 bit mask 0F", 0x00, 0x00, 0x0, 0x0, 0x0F, 0xF, 0x5A, {0xFA, 0xCA, 0xAA, 0x0A}},
    {"mode0 set/reset all planes", 0x00, 0x00, 0x5, 0xF, 0xFF, 0xF, 0x00, {0xFF, 0x00, 0xFF, 0x00}},
    {"mode0 set/reset planes 0-1", 0x00, 0x00, 0x1, 0x3, 0xFF, 0xF, 0x81, {0xFF, 0x00, 0x81, 0x81}},
    {"mode0 rotate 1", 0x00, 0x01, 0x0, 0x0, 0xFF, 0xF, 0x01, {0x80, 0x80, 0x80, 0x80}},
    {"mode0 AND", 0x00, 0x08, 0x0, 0x0, 0xFF, 0xF, 0x3C, {0x30, 0x0C, 0x28, 0x0C}},
    {"mode0 OR", 0x00, 0x10, 0x0, 0x0, 0xFF, 0xF, 0x3C, {0xFC, 0xFC, 0xBE, 0x3F}},
    {"mode0 XOR", 0x00, 0x18, 0x0, 0x0, 0xFF, 0xF, 0x3C, {0xCC, 0xF0, 0x96, 0x33}},
    {"mode0 XOR set/reset bit mask 81",
     0x00,
     0x18,
     0xF,
     0xF,
     0x81,
     0xF,
     0x00,
     {0x71, 0x4D, 0x2B, 0x8E}},
    {"mode2 colour 6 bit mask 18", 0x02, 0x00, 0x0, 0x0, 0x18, 0xF, 0x06, {0xE0, 0xDC, 0xBA, 0x07}},
    {"mode2 XOR colour F", 0x02, 0x18, 0x0, 0x0, 0xFF, 0xF, 0x0F, {0x0F, 0x33, 0x55, 0xF0}},
    {"mode2 ignores rotate and set/reset",
     0x02,
     0x03,
     0x3,
     0xF,
     0xFF,
     0xF,
     0xF8,
     {0x00, 0x00, 0x00, 0xFF}},
    {"mode3 value masks bit mask", 0x03, 0x00, 0x9, 0x0, 0xF0, 0xF, 0x3C, {0xF0, 0xCC, 0x8A, 0x3F}},
};

class VgaMemory : public ::testing::Test {
 protected:
  std::unique_ptr<PcImage> image = PcImage::anonymous(PcConfig{});
  Pc pc{*image};
  Vga& vga = pc.vga();

  void SetUp() override {
    Regs r;
    r.ax = 0x0012;
    pc.interrupt(0x10, r);
  }

  void gc(uint8_t index, uint8_t value) { pc.out16(0x3CE, uint16_t(index | value << 8)); }
  void mapMask(uint8_t value) { pc.out16(0x3C4, uint16_t(0x02 | value << 8)); }
  void loadOld(uint16_t offset) {
    for (int p = 0; p < 4; ++p) vga.setPlaneByte(p, offset, kOld[p]);
  }
  std::array<uint8_t, 4> planesAt(uint16_t offset) {
    return {vga.planeByte(0, offset), vga.planeByte(1, offset), vga.planeByte(2, offset),
            vga.planeByte(3, offset)};
  }
};

std::string hex(const std::array<uint8_t, 4>& v) {
  char s[32];
  std::snprintf(s, sizeof s, "%02X %02X %02X %02X", v[0], v[1], v[2], v[3]);
  return s;
}

TEST_F(VgaMemory, WriteModesThroughTheLatches) {
  for (const WriteCase& c : kWriteCases) {
    loadOld(0x100);
    gc(kGcGraphicsMode, c.mode);
    gc(kGcDataRotate, c.rotate);
    gc(kGcSetReset, c.setReset);
    gc(kGcEnableSetReset, c.enableSetReset);
    gc(kGcBitMask, c.bitMask);
    mapMask(c.mapMask);
    pc.read8(kWindow + 0x100);
    pc.write8(kWindow + 0x100, c.value);
    EXPECT_EQ(hex(planesAt(0x100)), hex(c.expected)) << c.name;
  }
}

// A run of reads and writes leaves the planes and the latches as the same
// reads and writes one by one do, for every write case above.
TEST_F(VgaMemory, RunOfWritesIsTheWritesOneByOne) {
  constexpr uint16_t kAt = 0x200, kCount = 37;
  for (const WriteCase& c : kWriteCases) {
    std::array<std::array<uint32_t, kCount>, 2> cells;
    std::array<uint32_t, 2> latches;
    for (int run = 0; run < 2; ++run) {
      for (uint16_t k = 0; k < kCount; ++k) vga.setCell(uint16_t(kAt + k), 0x9E3779B9u * (k + 1));
      gc(kGcGraphicsMode, c.mode);
      gc(kGcDataRotate, c.rotate);
      gc(kGcSetReset, c.setReset);
      gc(kGcEnableSetReset, c.enableSetReset);
      gc(kGcBitMask, c.bitMask);
      mapMask(c.mapMask);
      if (run == 0) {
        for (uint16_t k = 0; k < kCount; ++k) {
          vga.readWindow(uint16_t(kAt + k));
          vga.writeWindow(uint16_t(kAt + k), c.value);
        }
      } else {
        vga.latchAndWriteRun(kAt, kCount, c.value);
      }
      for (uint16_t k = 0; k < kCount; ++k) cells[run][k] = vga.cell(uint16_t(kAt + k));
      latches[run] = vga.latches();
    }
    EXPECT_EQ(cells[1], cells[0]) << c.name;
    EXPECT_EQ(latches[1], latches[0]) << c.name;
  }
}

// Each step changes one register only, so that a write path kept from the
// previous state shows: plain replace, through the ALU and back.
TEST_F(VgaMemory, WriteModeAndFunctionEachTakeEffectAlone) {
  struct {
    uint8_t index, value;
    std::array<uint8_t, 4> expected;  // after a write of 3Ch over kOld
  } steps[] = {
      {kGcDataRotate, 0x18, {0xCC, 0xF0, 0x96, 0x33}},    // XOR
      {kGcDataRotate, 0x00, {0x3C, 0x3C, 0x3C, 0x3C}},    // replace
      {kGcGraphicsMode, 0x02, {0x00, 0x00, 0xFF, 0xFF}},  // colour 1100b
      {kGcGraphicsMode, 0x00, {0x3C, 0x3C, 0x3C, 0x3C}},
      {kGcDataRotate, 0x10, {0xFC, 0xFC, 0xBE, 0x3F}},    // OR
      {kGcGraphicsMode, 0x03, {0xF0, 0xCC, 0xAA, 0x0F}},  // set/reset 0 ORed: unchanged
      {kGcDataRotate, 0x00, {0xC0, 0xC0, 0x82, 0x03}},    // 0 in the 3Ch pixels
  };
  for (const auto& step : steps) {
    gc(step.index, step.value);
    loadOld(0x200);
    pc.read8(kWindow + 0x200);
    pc.write8(kWindow + 0x200, 0x3C);
    EXPECT_EQ(hex(planesAt(0x200)), hex(step.expected))
        << "register " << int(step.index) << " = " << int(step.value);
  }
}

TEST_F(VgaMemory, WriteMode1CopiesTheLatchesElsewhere) {
  loadOld(0x10);
  gc(kGcGraphicsMode, 0x01);
  gc(kGcBitMask, 0x00);  // write mode 1 ignores the bit mask
  pc.read8(kWindow + 0x10);
  pc.write8(kWindow + 0x4000, 0x00);
  EXPECT_EQ(hex(planesAt(0x4000)), hex(kOld));
}

TEST_F(VgaMemory, ReadModes) {
  loadOld(0x20);
  gc(kGcReadMapSelect, 2);
  EXPECT_EQ(pc.read8(kWindow + 0x20), 0xAA);
  EXPECT_EQ(vga.latches(), 0x0FAACCF0u);

  // Pixel colours of the old byte, left to right: 7 3 5 1 E A C 8.
  struct {
    uint8_t compare, dontCare, expected;
  } cases[] = {
      {0x5, 0xF, 0x20}, {0x8, 0xF, 0x01},        {0x7, 0xF, 0x80}, {0x1, 0x1, 0xF0},
      {0x0, 0x0, 0xFF}, {0x3, 0x3, 0x40 | 0x80}, {0x9, 0xF, 0x00},
  };
  gc(kGcGraphicsMode, 0x08);
  for (auto& c : cases) {
    gc(kGcColourCompare, c.compare);
    gc(kGcColourDontCare, c.dontCare);
    EXPECT_EQ(pc.read8(kWindow + 0x20), c.expected)
        << "compare " << int(c.compare) << " don't care " << int(c.dontCare);
  }
}

TEST_F(VgaMemory, DrawingTextColoursWithMode2AfterACompareRead) {
  // The text drawing sequence: read mode 1 with don't care 0 reads FFh and
  // loads the latches; write mode 2 paints exactly the bit-mask pixels.
  loadOld(0x30);
  gc(kGcGraphicsMode, 0x0A);
  gc(kGcColourDontCare, 0x00);
  gc(kGcBitMask, 0xC3);
  EXPECT_EQ(pc.read8(kWindow + 0x30), 0xFF);
  pc.write8(kWindow + 0x30, 0x09);
  EXPECT_EQ(hex(planesAt(0x30)), hex({0xF3, 0x0C, 0x28, 0xCF}));
}

TEST_F(VgaMemory, OffsetsWrapAndRegistersReadBack) {
  pc.write8(kWindow + 0xFFFF, 0x77);
  EXPECT_EQ(vga.planeByte(3, 0xFFFF), 0x77);
  pc.write16(kWindow + 0xFFFF, 0x1234);  // the second byte is outside the window
  EXPECT_EQ(vga.planeByte(0, 0xFFFF), 0x34);
  EXPECT_EQ(vga.planeByte(0, 0x0000), 0x00);

  gc(kGcBitMask, 0x5A);
  pc.out8(0x3CE, kGcBitMask);
  EXPECT_EQ(pc.in8(0x3CF), 0x5A);
  mapMask(0x03);
  pc.out8(0x3C4, kSeqMapMask);
  EXPECT_EQ(pc.in8(0x3C5), 0x03);
}

}  // namespace
