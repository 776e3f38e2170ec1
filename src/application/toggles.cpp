#include "application/toggles.h"

#include "data/settings.h"
#include "graphics/resources.h"
#include "graphics/text.h"
#include "input/events.h"
#include "input/zone_table.h"
#include "machine/video.h"
#include "screens/main_screen.h"

namespace application {

using namespace data;

bool toggleMono() {
  settings.mono = uint8_t(1 - settings.mono);
  if (settings.mono == 1) {
    // The summing converts the DAC in place: the screen turns grey as it is.
    setGreyScale(1);
    return false;
  }
  // The colour DAC comes back only with a mode set, which clears the screen.
  setGreyScale(0);
  input::zones.freeZonesFrom(input::kMainGroup);
  machine::setVideoMode(0x12);
  screens::setMenuPalette();
  graphics::useScreenFont(graphics::resourceBlocks[graphics::kScreenFontBlock], 19);
  return true;
}

void toggleArrowMouse() {
  settings.arrowMouse = uint8_t(1 - settings.arrowMouse);
  input::setPointerRangeForHalf();
  input::applyPointerStyle();
}

void toggleVerify() {
  settings.verify = uint8_t(1 - settings.verify);
}

}  // namespace application
