#pragma once
// What every picture of the artwork is drawn with: the typefaces, the screen
// font and the picture's canvas.
#include <memory>
#include <string>

#include "raster.h"
#include "screen_font.h"

namespace artwork {

struct Studio {
  std::unique_ptr<Typeface> terminus;  // bitmap strikes 12 to 32 pixels
  std::unique_ptr<Typeface> sansBold;  // headlines
  std::unique_ptr<Typeface> sans;      // running text in the large pictures
  resource::ScreenFont screenFont{};
};

// Colour numbers of the menu palette.
enum Colour : uint8_t {
  black = 0,
  blue = 1,
  green = 2,
  cyan = 3,
  red = 4,
  magenta = 5,
  menuFace = 6,
  grey = 7,
  darkGrey = 8,
  lightBlue = 9,
  pink = 10,
  lightCyan = 11,
  lightRed = 12,
  lightMagenta = 13,
  yellow = 14,
  white = 15
};

// Blocks 1 to 25, each as it goes into the resource file.
Picture drawPicture(const Studio& s, int block);

Picture pointerPicture(const Studio& s, int block);
Picture menuPicture(const Studio& s, int block);     // logo, names, command buttons
Picture dialogPicture(const Studio& s, int block);   // boxes, dialogs, options
Picture openingPicture(const Studio& s, int block);  // opening and About

}  // namespace artwork
