/*
 * Draws a two-page help screen and runs it until Enter or Escape. showHelp draws the frame and its
 * zones once, then repeats drawHelpPage and a wait for a key. drawHelpPage turns the page flag
 * over after drawing, so the loop needs no paging code of its own. The page texts are constants
 * whose lines carry markers for highlighted characters.
 */
#include "screens/help.h"

#include <array>
#include <string_view>

#include "common/rect.h"
#include "graphics/boxes.h"
#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/resources.h"
#include "graphics/text.h"
#include "input/events.h"
#include "input/key_codes.h"
#include "input/zone_table.h"

namespace screens {

namespace {

using namespace graphics::buttonStyle;
constexpr uint8_t kBackground = 6;
constexpr uint8_t kTextColour = 8;
constexpr uint8_t kHeading = 14, kBody = 4;
using namespace input::keys;

// lines and highlights run in parallel: highlights[n] is the colour of the characters that follow
// an @ in lines[n]. In kMainPage the first line is paired with 14 and stands out as a heading,
// while the marked F8 in the third line gets colour 4.
struct HelpPage {
  std::string_view title;
  uint8_t block;
  std::array<std::string_view, kHelpLines> lines;
  std::array<uint8_t, kHelpLines> highlights;
};

// No line draws more than 68 visible characters, so each ends inside the
// text panel. B3h is the box-drawing vertical line of code page 437.
constexpr HelpPage kMainPage = {
    "Main",
    20,
    {
        "@R@e@a@l @H@e@l@p",
        "The two provided helpscreens contain a very meager summary of the",
        "fundamentals of Morvel. Read the documentation [@F@8] for real help.",
        "",
        "@M@o@u@s@e @S@u@p@p@o@r@t",
        "Within Morvel, the right mousebutton is identical to a @S@H@I@F@T key.",
        "Press it, or a shift key, to be able to select from the lower half",
        "of a menu. Use the left mousebutton to push a button on the screen.",
        "",
        "@R@u@n @a@n @a@p@p@l@i@c@a@t@i@o@n program by clicking the mouse on its button,",
        "or by pressing the corresponding key [@S@H@I@F@T][@a@.@.@u].",
        "[@T@A@B] or [@S@P@A@C@E] toggle between the two available menu's.",
        "",
        "@T@o @e@d@i@t @o@r @a@d@d @a@n @e@n@t@r@y, first press Alt-E, then the proper key.",
        "Refer to the documentation for information about editing commands.",
        "Go to the task screen by pressing @A@l@t-@T or perform a task by just",
        "pressing its function key. Quit Morvel with @A@l@t-@X.",
    },
    {kHeading, kBody, kBody, kBody, kHeading, kBody, kBody, kBody, kBody, kHeading, kBody, kBody,
     kBody, kHeading, kBody, kBody, kBody},
};

// The space after each \xB3 also ends the escape; a hex digit directly behind it would be read as
// part of the number.
constexpr HelpPage kTaskPage = {
    "Tasks",
    19,
    {
        "@M@o@s@t @T@a@s@k@s have self explanatory names. It is usefull to know that",
        "loading and saving only refer to entries, not to Morvel settings.",
        "Before saving your data, Morvel will first back up the old datafile.",
        "",
        "F4 @O@S @S@h@e@l@l With this command you can temporarely leave Morvel to",
        "perform a DOS command or run another program. Type @E@X@I@T to return.",
        "",
        "F6 @B@l@a@n@k @S@c@r@e@e@n Disables your display to prevent it from burning in.",
        "",
        "F7 @R@e@s@e@t @P@a@r@t @O@f @M@e@n@u Removes all entries from the upper or lower",
        "half of one of the menu's. This does not affect any files, so you",
        "can undo any mistake by reloading the Morvel data with [@F@3].",
        "",
        "F8 @R@e@a@d @D@o@c@u@m@e@n@t@a@t@i@o@n Switches to a (faster) textmode to provide",
        "you with more detailed information on tasks and registering.",
        "",
        "@A@l@t-@M Mono \xB3 @A@l@t-@A Arrow Mouse \xB3 @A@l@t-@P Verify running and quiting.",
    },
    {kHeading, kBody, kBody, kBody, kHeading, kBody, kBody, kHeading, kBody, kHeading, kBody, kBody,
     kBody, kHeading, kBody, kBody, kBody},
};

void picture(uint8_t block, uint16_t x, uint16_t y, uint8_t transparent) {
  graphics::drawRleImage(x, y, transparent, graphics::rleImageOfBlock(block));
}

}  // namespace

void drawHelpFrame() {
  graphics::hideDisplay();
  // Emptied first, so that the wait in showHelp meets no zones of the screen that was up before.
  input::zones.freeZonesFrom(0);
  const Rect screen{0, 0, 639, 479};
  graphics::fillRectPattern(screen, graphics::solidPattern, kFace, 0);
  graphics::fillRectPattern(screen, graphics::stripePattern, kBackground, kBackground);
  graphics::drawSunkenPanel(Rect{30, 30, 332, 112}, kOutline, kShadow, kFace, kLight, true);
  // The help screen stands in the upper view.
  if (input::lowerShown == 1) input::flipHalf(false);
  picture(14, 37, 35, kLight);

  const Rect returnButton{510, 56, 609, 112};
  input::zones.addZone(returnButton, 0, kEscape, 0);
  // Both keys share the rectangle, and showHelp leaves on either one.
  input::zones.addZone(returnButton, 0, kEnter, 0);
  graphics::drawRaisedButton(returnButton);
  // Text cells are 8 by 19 pixels and counted from 1: column 68 starts at x = 536, so the six
  // letters end at 583, centred between 510 and 609.
  graphics::drawText(68, 5, kFace, kHeading, kLight, "RETURN");

  const Rect tabButton{408, 56, 480, 112};
  input::zones.addZone(tabButton, 0, kTab, 0);
  graphics::drawRaisedButton(tabButton);
  graphics::drawText(55, 5, kFace, 9, kLight, "TAB");
}

void drawHelpPage(uint8_t& page) {
  // Any value other than kMainHelpPage draws the task page.
  const HelpPage& p = page == kMainHelpPage ? kMainPage : kTaskPage;
  graphics::hideDisplay();
  // The previous page's picture reaches into this area.
  graphics::fillRectPattern(Rect{200, 45, 320, 105}, graphics::solidPattern, kFace, kFace);
  graphics::drawGroovedPanel(Rect{30, 142, 610, 449}, kOutline, kShadow, kFace, kLight, true);
  picture(p.block, 185, 47, kFace);
  graphics::drawText(36, 5, kFace, kBody, kHeading, p.title);

  // Seventeen lines of 16 pixels take 272, which fits the panel's 308; in the 19-line font they
  // would need 323.
  graphics::useRomFont(16);
  for (uint8_t i = 1; i <= kHelpLines; ++i)
    graphics::drawText(7, uint8_t(i + 10), kFace, kTextColour, p.highlights[i - 1], p.lines[i - 1]);
  // The next page's title is placed in 19-line rows, so the screen font has to be back before the
  // next call.
  graphics::useScreenFont(graphics::resourceBlocks[graphics::kScreenFontBlock], 19);

  page = page == kMainHelpPage ? kTaskHelpPage : kMainHelpPage;
  graphics::showDisplay();
}

bool showHelp(uint8_t firstPage) {
  uint8_t page = firstPage;
  drawHelpFrame();
  uint8_t key = 0;
  // In ASCII Tab is 9, Enter 13 and Escape 27, so the comparison below repeats for Tab and ends
  // for the other two. The flag has already been turned by then, so the repeat draws the other
  // page.
  do {
    drawHelpPage(page);
    input::waitForCommand(0, false, key);
  } while (key <= kTab);
  input::zones.freeZonesFrom(0);
  graphics::hideDisplay();
  return true;
}

}  // namespace screens
