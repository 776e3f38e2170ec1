// Costs of the drawing primitives on the emulated VGA, in mode 12h.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "graphics/boxes.h"
#include "graphics/drawing.h"
#include "graphics/pointer.h"
#include "graphics/saved_image.h"
#include "graphics/text.h"
#include "machine/cpu.h"
#include "machine/mouse_device.h"
#include "machine/video.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "runtime/heap.h"
#include "screens/main_screen.h"

using namespace graphics;

namespace {

// Brings up an emulated PC with the drawing code ready for use. Each benchmark builds one before
// its timed loop, so none of this setup is measured. The image is declared before the PC because
// the PC is constructed from it.
struct Machine {
  explicit Machine(const platform::PcConfig& config = {})
      : image(platform::PcImage::anonymous(config)), pc(*image) {
    // Binding comes first, since the interrupt on the next lines and the setup after it need a
    // machine to act on.
    machine::bindPc(&pc);
    platform::Regs r;
    // AH = 0 selects the BIOS set-mode call and AL = 12h the mode.
    r.ax = 0x0012;
    machine::intr(0x10, r);
    machine::initVideoServices();
    runtime::heapInit();
    initText();
    initDrawing();
    computeScreenSize();
    initSavedAreas();
    font.resize(kScreenFontSize);
    // The factor 37 is odd, so each run of 256 bytes holds every byte value once: a repeatable,
    // non-blank font without a font file.
    for (size_t i = 0; i < font.size(); ++i) font[i] = uint8_t(i * 37);
    useScreenFont(font.data(), 19);
  }
  // Unbinds before the members are destroyed, so the global binding does not outlive the PC.
  ~Machine() { machine::bindPc(nullptr); }
  std::unique_ptr<platform::PcImage> image;
  platform::Pc pc;
  std::vector<uint8_t> font;
};

// A 200 x 120 picture of short runs, the kind the screens draw.
std::vector<uint8_t> picture() {
  // Width and height, high byte first.
  std::vector<uint8_t> b = {0, 200, 0, 120};
  for (int row = 0; row < 120; ++row) {
    for (int k = 0; k < 10; ++k) {
      // Two bytes a run: a value in the upper four bits, then the length. Row 10, run 7 gives 17 %
      // 16 = 1, stored as 0x10. Ten runs of 20 fill the 200 pixels, and the whole picture takes 4
      // + 120 * 10 * 2 = 2404 bytes.
      b.push_back(uint8_t(((row + k) % 16) << 4));
      b.push_back(20);
    }
  }
  return b;
}

}  // namespace

static void HorizontalLines(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    // The begin and end calls are timed too, their cost spread over 100 lines.
    beginDrawing();
    for (uint16_t y = 0; y < 100; ++y) drawHorizontalLine(3, y, 600, 9, 0xFF);
    endDrawing();
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(HorizontalLines);

static void VerticalLines(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    beginDrawing();
    for (uint16_t x = 0; x < 100; ++x) drawVerticalLine(x, 0, 400, 9);
    endDrawing();
  }
  // Counts lines, not passes, so the rate reads as lines a second.
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(VerticalLines);

// The whole 640 x 760 canvas, the largest fill a redraw makes.
static void PatternFillCanvas(benchmark::State& state) {
  Machine m;
  const FillPattern* patterns[] = {&solidPattern, &checkerPattern, &stripePattern};
  // The argument picks the pattern: 0 solid, 1 checker, 2 stripe.
  const FillPattern& pattern = *patterns[state.range(0)];
  for (auto _ : state) fillRectPattern({0, 0, 639, 759}, pattern, 3, 0);
}
BENCHMARK(PatternFillCanvas)->Arg(0)->Arg(1)->Arg(2);

static void ClearScreen(benchmark::State& state) {
  Machine m;
  for (auto _ : state) clearScreen(7);
}
BENCHMARK(ClearScreen);

// A full line of 80 cells with the screen font.
static void TextLine(benchmark::State& state) {
  Machine m;
  const std::string line(80, 'M');
  for (auto _ : state) drawText(1, 3, 7, 0, 12, line);
  // One item is one character cell.
  state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(TextLine);

static void RleImage200x120(benchmark::State& state) {
  Machine m;
  std::vector<uint8_t> image = picture();
  for (auto _ : state) drawRleImage(13, 40, 15, {image.data(), uint16_t(image.size())});
}
BENCHMARK(RleImage200x120);

// A dialog-sized area (320 x 160) saved and put back, at its place and shifted.
static void SaveRestoreDialog(benchmark::State& state) {
  Machine m;
  const uint16_t dx = uint16_t(state.range(0));
  for (auto _ : state) {
    saveRect({160, 160, 479, 319});
    // 0xFFFF in both coordinates means the place it was saved from. With dx = 2 the area goes back
    // at x = 162, y = 160 instead.
    restoreRect(dx ? uint16_t(160 + dx) : 0xFFFF, dx ? 160 : 0xFFFF);
  }
}
BENCHMARK(SaveRestoreDialog)->Arg(0)->Arg(2);

static void ButtonFace(benchmark::State& state) {
  Machine m;
  for (auto _ : state) drawButtonFace({100, 100, 260, 133}, 0, 8, 7, 15, true, true, false);
}
BENCHMARK(ButtonFace);

static void PointerShowHide(benchmark::State& state) {
  Machine m;
  std::vector<uint8_t> image = {0, 16, 0, 16};
  // Four bytes a row, so the image is 4 + 16 * 4 = 68 bytes.
  for (int row = 0; row < 16; ++row) image.insert(image.end(), {0xF0, uint8_t(row), 0x00, 16});
  pointer.mouse.init();
  pointer.mouse.setPointerRange(0, 0, 639, 479);
  setPointerImage(pointer, {image.data(), uint16_t(image.size())});
  setPointerShape(pointer, kPointerSaveOffset, 14, 13, 15);
  pointer.mouse.setPosition(300, 200);
  for (auto _ : state) {
    // Shown and hidden in pairs, so every pass starts with the pointer hidden.
    showDrawnPointer(pointer);
    hideDrawnPointer(pointer);
  }
}
BENCHMARK(PointerShowHide);

// What a redraw of the main screen draws, without the pictures (they come
// from the resource file): both canvas fills, the 42 entry buttons with their
// letters and 20-cell names, the logo panel, the switch and command buttons.
static void FullMenuRedraw(benchmark::State& state) {
  Machine m;
  const Rect others[] = {{14, 424, 209, 458},
                         {267, 304, 417, 374},
                         {429, 304, 579, 374},
                         {267, 388, 417, 458},
                         {429, 388, 579, 458}};
  const std::string name = "Name of the program ";
  for (auto _ : state) {
    const Rect canvas{0, 0, screens::kCanvasWidth - 1, screens::kCanvasHeight - 1};
    fillRectPattern(canvas, solidPattern, 0, 0);
    fillRectPattern(canvas, checkerPattern, 6, 6);
    for (uint8_t half = 0; half < 2; ++half) {
      for (uint8_t p = 0; p < screens::kNamesPerHalf; ++p) {
        const uint8_t column = screens::baseColumn(uint8_t(p / screens::kRowsPerColumn));
        const uint8_t row = screens::entryRow(half, p);
        drawButtonFace(screens::entryButtonRect(half, p), 0, 8, 7, 15, true, true, false);
        // Not zero-terminated, hence the explicit length 2 below. The letters run from A for p = 0
        // to U for p = 20.
        const char label[2] = {char(kHighlightMarker), char('A' + p)};
        drawText(uint8_t(column + 1), row, 7, 8, 4, std::string_view(label, 2));
        drawText(uint8_t(column + 3), row, 7, 8, 4, name);
      }
    }
    drawSunkenPanel({14, 304, 209, 412}, 0, 8, 7, 15, true);
    for (const Rect& r : others) drawButtonFace(r, 0, 8, 7, 15, true, true, false);
  }
}
BENCHMARK(FullMenuRedraw)->Unit(benchmark::kMicrosecond);
