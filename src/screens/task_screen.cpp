/*
 * Paints the task screen and registers its click and key zones. drawTaskScreen hides the display,
 * lays down background, buttons and panels, and shows the display last, so the drawing itself is
 * not seen. Position in a list ties the parts together: a task's index gives its name, label
 * digit, place and function key, an option's index its key, picture, setting and panel.
 * drawOptionFrame reads data::settings when called, so a setting has to change before its frame is
 * redrawn.
 */
#include "screens/task_screen.h"

#include "data/settings.h"
#include "graphics/boxes.h"
#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/resources.h"
#include "graphics/text.h"
#include "input/events.h"
#include "input/key_codes.h"
#include "input/zone_table.h"

namespace screens {

using namespace std::literals;
using namespace input::keys;

const CountedString<20> taskNames[kTaskCount] = {
    "Help on Tasks"sv,  "Save Menu Entries"sv, "Load Menu Entries"sv,  "Goto OS Shell"sv,
    "View OS Screen"sv, "Blank Screen"sv,      "Reset Part of Menu"sv, "Read Documentation"sv,
    "About Morvel"sv,   "Park Harddisks"sv,
};

namespace {

using namespace graphics::buttonStyle;
constexpr uint8_t kBackground = 3;
// The order matches optionValue and the pictures from block 7 upward; a new order has to be made
// in all three.
constexpr uint8_t kOptionKeys[kOptionCount] = {kAltM, kAltA, kAltP};

void picture(uint8_t block, uint16_t x, uint16_t y, uint8_t transparent) {
  graphics::drawRleImage(x, y, transparent, graphics::rleImageOfBlock(block));
}

uint16_t optionLeft(uint8_t j) {
  return uint16_t(24 + 152 * j);
}

uint8_t optionValue(uint8_t j) {
  const data::Settings& s = data::settings;
  return j == 0 ? s.mono : j == 1 ? s.arrowMouse : s.verify;
}

}  // namespace

// The modulo turns the tenth task's 10 into the digit 0. "@F@", the digit and two blanks take 6 of
// the 25 characters, which leaves 19 for a name; the longest one now has 18.
CountedString<25> taskLabel(uint8_t task) {
  CountedString<25> label("@F@");
  const char digit = char('0' + (task + 1) % 10);
  label.append(std::string_view(&digit, 1));
  label.append("  ");
  label.append(taskNames[task].view());
  return label;
}

void drawTaskScreen() {
  graphics::hideDisplay();
  graphics::clearScreen(kBackground);
  graphics::fillRectPattern(Rect{0, 0, 639, 479}, graphics::checkerPattern, 1, 1);
  graphics::drawGroovedPanel(Rect{24, 29, 615, 258}, kOutline, kShadow, kBackground, kLight, true);
  graphics::drawSunkenPanel(Rect{277, 84, 360, 203}, kOutline, kShadow, kFace, kLight, true);

  const Rect returnButton{504, 330, 615, 411};
  input::zones.addZone(returnButton, 0, kEnter, input::kMainGroup);
  graphics::drawRaisedButton(returnButton);
  graphics::drawText(68, 20, kFace, 14, 15, "RETURN");
  // A zone holds one key, so RETURN takes two slots, Enter and Escape. With Alt-X, ten tasks and
  // three options that makes the 16 of kTaskZoneCount.
  input::zones.addZone(returnButton, 0, kEscape, input::kMainGroup);

  // The screen stands on the upper view whichever view was shown.
  if (input::lowerShown == 1) input::flipHalf(false);

  picture(19, 272, 100, kFace);
  input::zones.addKeyZone(1, kAltX, input::kMainGroup);
  graphics::drawText(38, 10, kFace, 14, 0, "TASKS");
  graphics::fillRectPattern(Rect{362, 127, 375, 140}, graphics::solidPattern, kBackground,
                            kBackground);

  for (uint8_t i = 0; i < kTaskCount; ++i) {
    // Two columns of five buttons: i = 7 gives c = 48 and r = 8, a button from (373, 126) to (593,
    // 159).
    const uint16_t c = i < 5 ? 7 : 48;
    const uint16_t r = uint16_t(4 + 2 * (i % 5));
    const Rect button{uint16_t(8 * c - 11), uint16_t(19 * r - 26), uint16_t(8 * c + 209),
                      uint16_t(19 * r + 7)};
    graphics::drawRaisedButton(button);
    graphics::drawText(uint8_t(c + 2), uint8_t(r), kFace, 8, 9, taskLabel(i));
    // Works because the codes of F1 to F10 follow each other without a gap.
    input::zones.addZone(button, 1, uint8_t(kF1 + i), input::kMainGroup);
  }

  for (uint8_t j = 0; j < kOptionCount; ++j) {
    const uint16_t x = optionLeft(j);
    graphics::drawGroovedPanel(Rect{x, 308, uint16_t(x + 142), 411}, kOutline, kShadow, kBackground,
                               kLight, true);
    const Rect button{x, 416, uint16_t(x + 142), 447};
    graphics::drawRaisedButton(button);
    picture(uint8_t(7 + j), uint16_t(x + 5), 320, kBackground);
    drawOptionFrame(j);
    input::zones.addZone(button, 1, kOptionKeys[j], input::kMainGroup);
  }
  graphics::showDisplay();
}

void drawOptionFrame(uint8_t j) {
  const uint16_t x = optionLeft(j);
  // Has to equal the panel rectangle in drawTaskScreen, or the frame would miss its panel.
  const Rect frame{x, 308, uint16_t(x + 142), 411};
  if (optionValue(j) != 0) {
    graphics::drawSunkenPanel(frame, kOutline, kShadow, kFace, kLight, false);
  } else {
    graphics::drawGroovedPanel(frame, kOutline, kShadow, kFace, kLight, false);
  }
}

}  // namespace screens
