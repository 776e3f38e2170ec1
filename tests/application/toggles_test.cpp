#include "application/toggles.h"

#include <gtest/gtest.h>

#include "graphics/text.h"
#include "support/menu_fixture.h"

namespace {

using menu_test::MenuFixture;

class Toggles : public MenuFixture {};

TEST_F(Toggles, MonoOnTurnsGreyInPlaceAndOffSetsTheScreenUpAnew) {
  showMenu();
  const std::vector<uint8_t> before = canvas();
  EXPECT_FALSE(control::toggleMono());
  EXPECT_EQ(control::settings.mono, 1);
  EXPECT_TRUE(canvas() == before);
  EXPECT_NE(input::zones.slot(0), nullptr);

  control::menuOneActive = 0;
  EXPECT_TRUE(control::toggleMono());
  EXPECT_EQ(control::settings.mono, 0);
  EXPECT_EQ(input::zones.slot(0), nullptr) << "the caller's redraw registers the zones again";
  EXPECT_EQ(pixel(300, 100), 0) << "the mode set cleared the screen";
  EXPECT_EQ(vga().ac(6), graphics::kMenuTwoColour6);
  EXPECT_EQ(graphics::currentFontHeight(), 19);
}

TEST_F(Toggles, VerifyFlipsBackAndForth) {
  control::toggleVerify();
  EXPECT_EQ(control::settings.verify, 0);
  control::toggleVerify();
  EXPECT_EQ(control::settings.verify, 1);
}

}  // namespace
