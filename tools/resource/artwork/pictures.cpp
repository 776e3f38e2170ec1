/*
 * Sends a block number to the function that draws its family of pictures, and draws the two mouse
 * pointers itself. The pointers are written as rows of text, one character a pixel, and painted
 * through a colour map. The hand gets its outline computed from its shape, while the arrow's
 * outline is part of its text. What neither covers keeps the canvas colour, which is the
 * transparent one of that pointer.
 */
#include <map>
#include <string>
#include <vector>

#include "studio.h"

namespace artwork {

Picture drawPicture(const Studio& s, int block) {
  switch (block) {
    case 1:
    case 2:
      return pointerPicture(s, block);
    case 3:
    case 4:
    case 5:
    case 6:
    case 18:
    case 19:
    case 20:
    case 21:
      return menuPicture(s, block);
    case 22:
    case 23:
    case 24:
    case 25:
      return openingPicture(s, block);
    // Of blocks 1 to 25 this takes 7 to 17, but a number outside that range also ends up here
    // without an error.
    default:
      return dialogPicture(s, block);
  }
}

namespace {

// Paints the shape the rows describe over a 1-pixel ring of outline colour,
// so that the pointer reads on light and dark faces alike.
void outlinedSprite(Painter& g, const std::vector<std::string>& rows,
                    const std::map<char, uint8_t>& colours, uint8_t outline) {
  // The shape is as large as the picture and is written without a bounds check, so the rows must
  // not be longer or more numerous than the picture allows.
  Mask shape;
  shape.width = g.picture().width;
  shape.height = g.picture().height;
  shape.bits.assign(size_t(shape.width) * shape.height, 0);
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      if (rows[y][x] != ' ') shape.bits[y * shape.width + x] = 1;
    }
  }
  // The ring's mask is one pixel larger on each side, hence the start at -1, -1 to line it up with
  // the rows.
  g.mask(outlineOf(shape), -1, -1, outline);
  g.sprite(rows, 0, 0, colours);
}

}  // namespace

Picture pointerPicture(const Studio&, int block) {
  if (block == 1) {
    // A pointing hand with three rays; the top of the fingertip's outline is
    // the hot spot (14, 13). Colour 15 is transparent.
    Picture p(32, 41, white);
    Painter g(p);
    // The longest row has 31 characters and there are 40 rows, so the ring at the right and bottom
    // just fits in 32 by 41. The fingertip starts in row 14 at column 14, which puts its outline
    // in row 13.
    outlinedSprite(g,
                   {"",
                    "",
                    "",
                    "",
                    "",
                    "       y      yy      y",
                    "        y     yy     y",
                    "         y    yy    y",
                    "          y   yy   y",
                    "              yy",
                    "              yy",
                    "",
                    "",
                    "",
                    "              yy",
                    "             yyyy",
                    "             yyyy",
                    "             yyyy",
                    "             yyyy",
                    "             yyyy",
                    "             yyyy",
                    "             yyyy  yy",
                    "             yyyy#yyyy",
                    "             yyyy#yyyy  yy",
                    "         yy  yyyy#yyyy#yyyy",
                    "        yyyy yyyy#yyyy#yyyy  y",
                    "        yyyy#yyyy#yyyy#yyyy#yyy",
                    "        yyyy#yyyy#yyyy#yyyy#yyy",
                    "        yyyyyyyyyyyyyyyyyyyyyyy",
                    "        yyyyyyyyyyyyyyyyyyyyyyy",
                    "         yyyyyyyyyyyyyyyyyyyyyy",
                    "         yyyyyyyyyyyyyyyyyyyyyy",
                    "          yyyyyyyyyyyyyyyyyyyy",
                    "          yyyyyyyyyyyyyyyyyyyy",
                    "           yyyyyyyyyyyyyyyyyy",
                    "           yyyyyyyyyyyyyyyyyy",
                    "           ##################",
                    "           cccccccccccccccccc",
                    "           bbbbbbbbbbbbbbbbbb",
                    "           bbbbbbbbbbbbbbbbbb"},
                   {{'y', yellow}, {'#', black}, {'c', lightBlue}, {'b', blue}}, black);
    return p;
  }
  // The arrow; its tip is the hot spot (3, 4). Colour 0 is transparent, so
  // the outline is dark grey.
  Picture p(16, 25, black);
  Painter g(p);
  // Starting at (3, 4) puts the first character, the tip, on the hot spot; moving the sprite means
  // moving the hot spot too.
  g.sprite({"o          ", "oo         ", "owo        ", "owwo       ", "owwwo      ",
            "owwwwo     ", "owwwwwo    ", "owwwwwwo   ", "owwwwwwwo  ", "owwwwwwwwo ",
            "owwwwwwwwwo", "owwwwwwoooo", "owwwowwo   ", "owwo owwo  ", "owo  owwo  ",
            "oo    owwo ", "o     owwo ", "       owwo", "       owwo", "        oo "},
           3, 4, {{'o', darkGrey}, {'w', white}});
  return p;
}

}  // namespace artwork
