#include "screens/parking.h"

#include <string>

#include "graphics/boxes.h"
#include "graphics/display.h"
#include "graphics/drawing.h"
#include "graphics/resources.h"
#include "graphics/saved_image.h"
#include "graphics/text.h"
#include "input/events.h"
#include "input/key_codes.h"
#include "input/zone_table.h"
#include "machine/disk_bios.h"
#include "screens/main_screen.h"

namespace screens {

namespace {

using namespace graphics::buttonStyle;
constexpr uint8_t kFrameFace = 3, kPanelFace = 7, kTextColour = 4, kHighlight = 12;
using namespace input::keys;
constexpr uint8_t kFirstDisk = 0x80, kSecondDisk = 0x81;

constexpr const char* kNumberWords[7] = {"None", "One", "Two", "Three", "Four", "Five", "Six"};

// A BIOS may report more disks than there are words; those show as digits.
std::string numberWord(uint8_t n) {
  return n < 7 ? kNumberWords[n] : std::to_string(n);
}

void picture(uint8_t block, uint16_t x, uint16_t y) {
  graphics::drawRleImage(x, y, kPanelFace, graphics::rleImageOfBlock(block));
}

}  // namespace

void parkDisks(uint8_t& detected, uint8_t& parked) {
  parked = 0;
  platform::Regs r;
  detected = machine::getDriveParameters(kFirstDisk, r) ? r.dl() : 0;
  // The seek takes CH, CL and DH exactly as the parameters call left them.
  if (!machine::seekDrive(kFirstDisk, r)) return;
  parked = 1;
  // A machine with one disk rejects both calls for the second; only the
  // seek's answer counts.
  machine::getDriveParameters(kSecondDisk, r);
  if (machine::seekDrive(kSecondDisk, r)) parked = 2;
}

CountedString<40> parkingResultText(uint8_t detected, uint8_t parked) {
  return CountedString<40>("Harddisks Detected: " + numberWord(detected) +
                           ", Parked: " + numberWord(parked));
}

void parkHardDisks() {
  uint8_t detected = 0, parked = 0;
  parkDisks(detected, parked);

  // Rows follow the view shown, so the dialog keeps its place on the glass.
  const uint8_t v = uint8_t(6 + 15 * input::lowerShown);
  const Rect d{130, uint16_t(19 * v), 515, uint16_t(19 * v + 225)};
  graphics::saveRect(d);
  graphics::drawRidgeFrame(d, kOutline, kShadow, kFrameFace, kLight, true);
  picture(11, uint16_t(d.left + 43), uint16_t(d.top + 15));
  drawDialogButton(uint16_t(d.right - 180), uint16_t(d.bottom - 82), kEscape, input::kBoxGroup);
  const Rect panel{uint16_t(d.left + 20), uint16_t(d.top + 85), uint16_t(d.right - 20),
                   uint16_t(d.top + 121)};
  graphics::drawSunkenPanel(panel, kOutline, kShadow, kPanelFace, kLight, true);
  graphics::drawText(22, uint8_t(v + 6), kPanelFace, kTextColour, kHighlight,
                     parkingResultText(detected, parked));
  picture(12, uint16_t(panel.left + 15), uint16_t(panel.bottom + 26));

  // The button's Escape is the group's only zone.
  uint8_t key = 0;
  input::waitForCommand(input::kBoxGroup, false, key);

  graphics::hideDisplay();
  graphics::restoreRect(0xFFFF, 0xFFFF);
  input::syncHalf(screens::taskScreenActive == 0, false);
  input::zones.freeZonesFrom(input::kBoxGroup);
  graphics::showDisplay();
}

}  // namespace screens
