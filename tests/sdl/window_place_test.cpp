#ifdef MORVEL_HAVE_SDL
// The window's place kept in the PC image from one window to the next (the
// menu's and the launcher's console's).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/sdl/sdl_host.h"

namespace platform {
namespace {

class WindowPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    image_ = PcImage::anonymous(PcConfig{});
    pc_ = std::make_unique<Pc>(*image_);
  }
  void TearDown() override {
    pc_->setHost(nullptr);
    host_.reset();
  }
  SDL_Window* open() {
    std::string error;
    host_ = makeSdlHost(*pc_, error);
    EXPECT_TRUE(host_) << error;
    pc_->setHost(host_.get());
    return newestWindow();
  }
  // The window the host opened last (SDL numbers its windows in order).
  static SDL_Window* newestWindow() {
    for (Uint32 id = 64; id > 0; --id) {
      if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    }
    return nullptr;
  }
  ImageHeader& header() { return image_->header(); }

  std::unique_ptr<PcImage> image_;
  std::unique_ptr<Pc> pc_;
  std::unique_ptr<Host> host_;
};

TEST_F(WindowPlace, TheNextWindowOpensWhereTheLastOneWas) {
  SDL_Window* w = open();
  ASSERT_NE(w, nullptr);
  SDL_SetWindowPosition(w, 120, 80);
  SDL_SetWindowSize(w, 900, 700);
  host_->shutdown(*pc_, 0);
  EXPECT_EQ(header().windowPlaced, 1);
  EXPECT_EQ(header().windowFullscreen, 0);

  pc_->setHost(nullptr);
  w = open();
  ASSERT_NE(w, nullptr);
  int x, y, width, height;
  SDL_GetWindowPosition(w, &x, &y);
  SDL_GetWindowSize(w, &width, &height);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 80);
  EXPECT_EQ(width, 900);
  EXPECT_EQ(height, 700);
}

TEST_F(WindowPlace, APlaceNoDesktopHasIsIgnored) {
  // A damaged image: a window 3 pixels wide far off every screen.
  header().windowPlaced = 1;
  header().windowX = 1 << 30;
  header().windowY = 0;
  header().windowW = 3;
  header().windowH = 600;
  SDL_Window* w = open();
  ASSERT_NE(w, nullptr);
  int width, height;
  SDL_GetWindowSize(w, &width, &height);
  EXPECT_GE(width, 640);
  EXPECT_GE(height, 480);
}

}  // namespace
}  // namespace platform
#endif
