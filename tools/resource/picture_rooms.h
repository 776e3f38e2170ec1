#pragma once
// The largest picture each block's places on the screens can take: beyond it
// a picture covers what is drawn beside it, outgrows the pointer's save area
// or runs off the screen. Pack refuses a picture larger than its room.
#include <array>
#include <cstdint>

#include "common/resource_layout.h"

namespace resource {

struct PictureRoom {
  uint16_t width;
  uint16_t height;
};

inline constexpr std::array<PictureRoom, resourceBlockCount> pictureRooms = {{
    {0, 0},      // 0 the screen font
    {47, 54},    // 1 standard pointer: its save area
    {28, 37},    // 2 arrow pointer
    {175, 57},   // 3 logo, upper: block 4 follows at y 365
    {170, 46},   // 4 logo, lower
    {143, 22},   // 5 "Menu One" on the switch button
    {146, 22},   // 6 "Menu Two"
    {135, 89},   // 7 option pictures, in their grooved panels
    {135, 89},   // 8
    {135, 89},   // 9
    {163, 79},   // 10 reset dialog: the Escape button at x 322
    {336, 70},   // 11 parking, upper: the result panel at y 199
    {170, 72},   // 12 parking, lower
    {155, 118},  // 13 confirmation box: the Escape button at column 155
    {163, 76},   // 14 help title
    {154, 57},   // 15 Enter dialog button
    {151, 57},   // 16 Escape dialog button
    {171, 95},   // 17 error box: the Enter button at x 340
    {147, 62},   // 18 edit button
    {147, 59},   // 19 task button (the task screen's panel shows columns 15 to 86)
    {136, 59},   // 20 help button
    {147, 62},   // 21 exit button
    {599, 305},  // 22 opening, upper
    {599, 139},  // 23 opening, lower
    {289, 444},  // 24 About: the right-hand part of the screen
    {315, 459},  // 25 About, second: left of block 24
}};

}  // namespace resource
