#pragma once
// A fresh PC in mode 12h per test, with pixels read straight from the planes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/pointer.h"
#include "graphics/saved_image.h"
#include "graphics/text.h"
#include "machine/cpu.h"
#include "machine/mouse_device.h"
#include "machine/video.h"
#include "platform/pc.h"
#include "platform/vga/vga.h"
#include "runtime/heap.h"
#include "support/booted_pc.h"

class GfxTest : public ::testing::Test {
 protected:
  explicit GfxTest(platform::PcConfig config = {}) : booted_(config) {}

  void SetUp() override {
    platform::Regs r;
    r.ax = 0x0012;
    machine::intr(0x10, r);
    machine::initVideoServices();
    runtime::heapInit();
    graphics::initText();
    graphics::initDrawing();
    graphics::computeScreenSize();
    graphics::initDisplayControl();
    graphics::initSavedAreas();
    graphics::initDrawnPointer();
    machine::initMouseDevice();
  }
  void TearDown() override {
    graphics::initSavedAreas();
    machine::bindPc(nullptr);
  }

  platform::Vga& vga() { return booted_.pc->vga(); }
  platform::Pc& pc() { return *booted_.pc; }

  // Colour bit p of pixel (x, y) is bit 7 - x % 8 of byte y * 80 + x / 8 of plane p.
  uint8_t pixel(int x, int y) {
    uint16_t at = uint16_t(y * 80 + x / 8);
    uint8_t bit = uint8_t(0x80 >> (x % 8));
    uint8_t c = 0;
    for (int p = 0; p < 4; ++p) {
      if (vga().planeByte(p, at) & bit) c |= uint8_t(1 << p);
    }
    return c;
  }
  void setPixel(int x, int y, uint8_t c) {
    uint16_t at = uint16_t(y * 80 + x / 8);
    uint8_t bit = uint8_t(0x80 >> (x % 8));
    for (int p = 0; p < 4; ++p) {
      uint8_t b = vga().planeByte(p, at);
      vga().setPlaneByte(p, at, (c & (1 << p)) ? uint8_t(b | bit) : uint8_t(b & ~bit));
    }
  }
  // Every pixel of lines [y0, y1) coloured by a pattern that differs between
  // neighbours, so that a shifted or misplaced copy shows.
  void paintBackground(int y0 = 0, int y1 = 100) {
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < 640; ++x) setPixel(x, y, uint8_t((x * 7 + y * 3 + x / 5) % 16));
    }
  }
  std::vector<uint8_t> planesCopy() {
    std::vector<uint8_t> all;
    for (int p = 0; p < 4; ++p) {
      std::vector<uint8_t> plane = vga().planeCopy(p);
      all.insert(all.end(), plane.begin(), plane.end());
    }
    return all;
  }

  // The write state every operation but the line primitives leaves behind.
  ::testing::AssertionResult defaultWriteState() {
    platform::Vga& v = vga();
    uint8_t mode = v.gc(platform::kGcGraphicsMode);
    if ((mode & 0x0B) != 0) return ::testing::AssertionFailure() << "graphics mode " << int(mode);
    if (v.gc(platform::kGcDataRotate) != 0) return ::testing::AssertionFailure() << "data rotate";
    if ((v.gc(platform::kGcEnableSetReset) & 0x0F) != 0)
      return ::testing::AssertionFailure() << "set/reset enabled";
    if (v.gc(platform::kGcBitMask) != 0xFF) return ::testing::AssertionFailure() << "bit mask";
    if ((v.gc(platform::kGcColourDontCare) & 0x0F) != 0x0F)
      return ::testing::AssertionFailure() << "colour don't care";
    if ((v.seq(platform::kSeqMapMask) & 0x0F) != 0x0F)
      return ::testing::AssertionFailure() << "map mask";
    return ::testing::AssertionSuccess();
  }

 private:
  support::BootedPc booted_;
};
