// The VGA's hot paths: a full canvas redraw through the latches, and the
// picture in graphics and text modes.
#include <benchmark/benchmark.h>

#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "platform/vga/vga.h"

using namespace platform;

namespace {

void setMode(Pc& pc, uint8_t mode) {
  Regs r;
  r.ax = mode;
  pc.interrupt(0x10, r);
}

// 640 x 760 with one read and one write a byte, as the line drawing does.
void BM_CanvasRedraw(benchmark::State& state) {
  auto image = PcImage::anonymous(PcConfig{});
  Pc pc(*image);
  setMode(pc, 0x12);
  pc.out16(0x3CE, 0x0F01);  // Enable Set/Reset: all planes
  pc.out16(0x3CE, 0x0500);
  uint8_t colour = 0;
  for (auto _ : state) {
    pc.out16(0x3CE, uint16_t((colour++ & 0x0F) << 8));
    for (uint32_t at = 0; at < 760 * 80; ++at) {
      pc.read8(0xA0000 + at);
      pc.write8(0xA0000 + at, 0xFF);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 760 * 80);
}
BENCHMARK(BM_CanvasRedraw)->Unit(benchmark::kMicrosecond);

void BM_Render(benchmark::State& state) {
  auto image = PcImage::anonymous(PcConfig{});
  Pc pc(*image);
  setMode(pc, uint8_t(state.range(0)));
  for (uint32_t i = 0; i < 0x10000; ++i) pc.vga().setPlaneByte(i & 3, i, uint8_t(i * 7));
  for (uint32_t i = 0; i < 4000; ++i) pc.memory()[0xB8000 + i] = uint8_t(i * 13);
  Picture picture;
  for (auto _ : state) {
    pc.vga().render(picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_Render)->Arg(0x12)->Arg(0x03)->Unit(benchmark::kMicrosecond);

}  // namespace
