#pragma once
// A fresh PC in mode 12h with the resource blocks of the staged MV0192.OVL
// loaded and the program's modules at program start. Input comes from a
// script of steps, one run at each input poll that finds nothing, as a
// person's hands would deliver it.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "application/dispatch.h"
#include "application/message_boxes.h"
#include "data/entries.h"
#include "data/settings.h"
#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/pointer.h"
#include "graphics/resource_file.h"
#include "graphics/resources.h"
#include "graphics/saved_image.h"
#include "graphics/text.h"
#include "input/events.h"
#include "input/keyboard.h"
#include "input/zone_table.h"
#include "machine/cpu.h"
#include "machine/mouse_device.h"
#include "machine/video.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/bios/timer.h"
#include "platform/host/host.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "platform/vga/vga.h"
#include "runtime/files.h"
#include "runtime/init.h"
#include "screens/main_screen.h"
#include "support/booted_pc.h"
#include "support/scripted_host.h"

namespace menu_test {

// Scan codes with the character each key gives unshifted.
struct KeyStroke {
  uint8_t character;
  uint8_t scan;
};
constexpr KeyStroke kEnterKey{13, 0x1C};
constexpr KeyStroke kEscapeKey{27, 0x01};

class MenuFixture : public ::testing::Test, public support::ScriptedHost {
 protected:
  void SetUp() override {
    platform::PcConfig config;
    config.driveRoot[3] = MORVEL_DIST_DIR;  // D:
    booted_ = std::make_unique<support::BootedPc>(config, this);
    pc_ = booted_->pc.get();
    platform::Regs r;
    r.ax = 0x0012;
    machine::intr(0x10, r);

    runtime::initRuntime();
    machine::initVideoServices();
    graphics::initText();
    graphics::initDrawing();
    graphics::initDisplayControl();
    graphics::initSavedAreas();
    graphics::initDrawnPointer();
    machine::initMouseDevice();
    input::initKeyboard();
    input::initEvents();
    application::initDispatch();
    data::initEntries();
    application::initMessageBoxes();
    data::settings = data::Settings{};
    screens::initMainScreen();
    input::zones.init();
    graphics::pointer.mouse.init();
    input::setPointerRangeForHalf();
    graphics::computeScreenSize();
    loadResources();
    graphics::useScreenFont(graphics::resourceBlocks[graphics::kScreenFontBlock], 19);
    screens::setMenuPalette();
  }
  void TearDown() override {
    input::removeInputHooks();
    input::zones.done();
    graphics::freeAllResourceBlocks();
    graphics::initSavedAreas();
    booted_.reset();
  }

  // What start-up does between loading the entries and the main loop.
  void showMenu() {
    screens::drawMenuScreen();
    screens::drawEntryNames();
    input::installInputHooks();
    input::applyPointerStyle();
    graphics::showDisplay();
  }

  // --- the script ---------------------------------------------------------
  void typeKey(KeyStroke k) {
    then([this, k] { pc_->keyboard().storeKey(uint16_t(k.scan << 8 | k.character)); });
  }
  void typeExtended(uint8_t scan) { typeKey({0, scan}); }
  void scanCode(uint8_t code) {
    then([this, code] { pc_->keyboardScanCode(code); });
  }
  void click(int x, int glassY) {
    then([this, x, glassY] { pc_->mouse().hostMoved(x, glassY); });
    then([this] { pc_->mouse().hostButton(0, true); });
    settle();
    then([this] { pc_->mouse().hostButton(0, false); });
  }
  // Keeps video memory lines 0 to 767 as they are at this point of the script.
  void capture(std::vector<uint8_t>& into) {
    then([this, &into] { into = canvas(); });
  }

  // --- what the screen holds --------------------------------------------------
  platform::Vga& vga() { return pc_->vga(); }
  uint8_t pixel(int x, int y) {
    const uint16_t at = uint16_t(y * 80 + x / 8);
    const uint8_t bit = uint8_t(0x80 >> (x % 8));
    uint8_t c = 0;
    for (int p = 0; p < 4; ++p) {
      if (vga().planeByte(p, at) & bit) c |= uint8_t(1 << p);
    }
    return c;
  }
  // Colour numbers of lines 0 to 767, one byte a pixel.
  std::vector<uint8_t> canvas() {
    std::vector<uint8_t> all(640 * 768);
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 640; ++x) all[size_t(y * 640 + x)] = pixel(x, y);
    return all;
  }
  bool hasColour(const Rect& r, uint8_t colour) {
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x)
        if (pixel(x, y) == colour) return true;
    return false;
  }
  static uint8_t at(const std::vector<uint8_t>& c, int x, int y) { return c[size_t(y * 640 + x)]; }

  // Every pixel of picture `block` that is not transparent stands at (x, y)
  // on the screen; the runs are decoded here from the block itself.
  ::testing::AssertionResult showsPicture(uint8_t block, int x, int y, uint8_t transparent) {
    const graphics::RleImage image = graphics::rleImageOfBlock(block);
    if (image.size < 4) return ::testing::AssertionFailure() << "block " << int(block) << " empty";
    const int w = image.width(), h = image.height();
    int c = 0, r = 0, opaque = 0;
    for (uint32_t i = 4; i + 1 < image.size && r < h; i += 2) {
      const uint8_t colour = image.data[i] >> 4;
      const int n = (image.data[i] & 0x0F) << 8 | image.data[i + 1];
      for (int k = 0; k < n && colour != transparent; ++k, ++opaque) {
        if (pixel(x + c + k, y + r) != colour)
          return ::testing::AssertionFailure()
                 << "picture " << int(block) << " pixel (" << c + k << ", " << r << ") is "
                 << int(pixel(x + c + k, y + r)) << ", not " << int(colour);
      }
      c += n;
      if (c >= w) {
        c = 0;
        ++r;
      }
    }
    if (opaque == 0) return ::testing::AssertionFailure() << "picture " << int(block) << " blank";
    return ::testing::AssertionSuccess();
  }

  const std::vector<platform::Tone>& tones() { return pc_->timer().tones(); }
  void setName(uint8_t record, const std::string& name) {
    data::entryTable[record].menuName = CountedString<20>(name);
  }

  std::unique_ptr<support::BootedPc> booted_;
  platform::Pc* pc_ = nullptr;

 private:
  void loadResources() {
    runtime::File file;
    runtime::assign(file, "D:\\MV0192.OVL");
    ASSERT_EQ(runtime::reset(file, 1, runtime::OpenMode::Read), 0)
        << "build the resource_file target first: " << MORVEL_DIST_DIR;
    graphics::loadStartupResources(file);
    runtime::close(file);
  }
};

}  // namespace menu_test
