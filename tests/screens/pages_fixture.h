#pragma once
// The menu fixture with what the full-page screens are checked by: which
// page picture is up, whether the display is shown, the zones left behind.
#include <memory>

#include "support/menu_fixture.h"

namespace pages_test {

class PagesFixture : public menu_test::MenuFixture {
 protected:
  void idle(platform::Pc& pc, platform::Poll poll) override {
    lastPoll_ = poll;
    MenuFixture::idle(pc, poll);
  }
  // True at a poll of the keyboard: the program waits for a key there, while
  // a read of the mouse may come in the middle of a redraw.
  bool atKeyboardPoll() const { return lastPoll_ == platform::Poll::Keyboard; }
  bool displayShown() { return vga().ac(platform::kAcPlaneEnable) == 0x0F; }
  bool zonesEmpty() {
    for (int i = 0; i < 256; ++i)
      if (input::zones.slot(uint8_t(i)) != nullptr) return false;
    return true;
  }
  // Keeps the drawn pointer off the pictures the checks look at.
  void parkPointer() { graphics::pointer.mouse.setPosition(630, 470); }
  void pressRightButton(bool down) {
    then([this, down] { pc_->mouse().hostButton(1, down); });
  }
  // A step that waits, poll after poll, until the screen is `ready`, then
  // acts; the screens read the mouse in passing before they wait, and a step
  // taken there would come too early. Gives up waiting after 500 polls.
  void whenReady(std::function<bool()> ready, std::function<void()> act) {
    auto tries = std::make_shared<int>(0);
    struct Again {
      PagesFixture* fixture;
      std::function<bool()> ready;
      std::function<void()> act;
      std::shared_ptr<int> tries;
      void operator()() const {
        if (!ready() && ++*tries < 500) {
          fixture->script_.push_front(*this);
        } else {
          act();
        }
      }
    };
    then(Again{this, std::move(ready), std::move(act), tries});
  }
  // Every pixel of picture `block` that is not transparent and lies outside
  // `covered` stands at (x, y): a picture that a title is written over.
  bool showsPictureBeside(uint8_t block, int x, int y, uint8_t transparent, const Rect& covered) {
    return showsImageBeside(graphics::rleImageOfBlock(block), x, y, transparent, covered);
  }
  bool showsImageBeside(const graphics::RleImage& image, int x, int y, uint8_t transparent,
                        const Rect& covered = Rect{}) {
    if (image.size < 4) return false;
    const int w = image.width(), h = image.height();
    int c = 0, r = 0, checked = 0;
    for (uint32_t i = 4; i + 1 < image.size && r < h; i += 2) {
      const uint8_t colour = image.data[i] >> 4;
      const int n = (image.data[i] & 0x0F) << 8 | image.data[i + 1];
      for (int k = 0; k < n && colour != transparent; ++k) {
        const int px = x + c + k, py = y + r;
        if (px >= covered.left && px <= covered.right && py >= covered.top && py <= covered.bottom)
          continue;
        if (pixel(px, py) != colour) return false;
        ++checked;
      }
      c += n;
      if (c >= w) {
        c = 0;
        ++r;
      }
    }
    return checked > 0;
  }

 private:
  platform::Poll lastPoll_ = platform::Poll::Clock;
};

}  // namespace pages_test
