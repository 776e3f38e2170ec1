/*
 * Switches mono and verify and checks the stored settings, and that switching mono off sets the
 * screen up anew and returns true to ask for a redraw.
 */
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
  EXPECT_FALSE(application::toggleMono());
  EXPECT_EQ(data::settings.mono, 1);
  // The pixels keep their colour numbers and the zones stay registered, so false means no redraw
  // is needed.
  EXPECT_TRUE(canvas() == before);
  EXPECT_NE(input::zones.slot(0), nullptr);

  // Without menu one active, the mode set must load menu two's colour 6.
  screens::menuOneActive = 0;
  EXPECT_TRUE(application::toggleMono());
  EXPECT_EQ(data::settings.mono, 0);
  EXPECT_EQ(input::zones.slot(0), nullptr) << "the caller's redraw registers the zones again";
  EXPECT_EQ(pixel(300, 100), 0) << "the mode set cleared the screen";
  EXPECT_EQ(vga().ac(6), graphics::kMenuTwoColour6);
  EXPECT_EQ(graphics::currentFontHeight(), 19);
}

TEST_F(Toggles, VerifyFlipsBackAndForth) {
  application::toggleVerify();
  EXPECT_EQ(data::settings.verify, 0);
  application::toggleVerify();
  EXPECT_EQ(data::settings.verify, 1);
}

}  // namespace
