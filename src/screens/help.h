#pragma once
// The help screen: two pages of 17 lines on a common frame with a RETURN and
// a TAB button. Tab turns to the other page; Enter or Escape leave.
#include <cstdint>

namespace screens {

constexpr uint8_t kMainHelpPage = 1;
constexpr uint8_t kTaskHelpPage = 0;
constexpr uint8_t kHelpLines = 17;

// Shows the help screen from `firstPage` until Enter or Escape. Always true:
// the display is hidden, the zone table empty, and the caller redraws.
bool showHelp(uint8_t firstPage);
// Hides the display and draws the frame with its zones from slot 0.
void drawHelpFrame();
// Draws the page the flag names, turns the flag over and shows the display.
void drawHelpPage(uint8_t& page);

}  // namespace screens
