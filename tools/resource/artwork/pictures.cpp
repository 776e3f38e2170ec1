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
    default:
      return dialogPicture(s, block);
  }
}

Picture pointerPicture(const Studio&, int block) {
  if (block == 1) {
    // A pointing hand; the fingertip is the hot spot (14, 13), with three
    // short rays around it. Colour 15 is transparent.
    Picture p(28, 36, white);
    Painter g(p);
    g.sprite({"      .       .      .      ", "       .      .     .       ",
              "        .     .    .        ", "         .         .        ",
              "                            ", "                            ",
              "                            ", "              ##            ",
              "             #yy#           ", "             #yy#           ",
              "             #yy#           ", "             #yy#           ",
              "             #yy#           ", "             #yy###         ",
              "             #yy#yy###      ", "             #yy#yy#yy##    ",
              "          ## #yy#yy#yy#y#   ", "         #yy##yy#yy#yy#yy#  ",
              "         #yyy#yyyyyyyyy#y#  ", "          #yyyyyyyyyyyyyy#  ",
              "          #yyyyyyyyyyyyyy#  ", "           #yyyyyyyyyyyyy#  ",
              "           #yyyyyyyyyyyy#   ", "            #yyyyyyyyyyy#   ",
              "            #yyyyyyyyyy#    ", "             #yyyyyyyyy#    ",
              "             #yyyyyyyyy#    ", "             ###########    ",
              "             #bbbbbbbbb#    ", "             ###########    "},
             0, 6, {{'#', black}, {'y', yellow}, {'.', darkGrey}, {'b', blue}});
    return p;
  }
  // The arrow; its tip is the hot spot (3, 4). Colour 0 is transparent, so
  // the outline is dark grey.
  Picture p(18, 26, black);
  Painter g(p);
  g.sprite({"o          ", "oo         ", "owo        ", "owwo       ", "owwwo      ",
            "owwwwo     ", "owwwwwo    ", "owwwwwwo   ", "owwwwwwwo  ", "owwwwwwwwo ",
            "owwwwwwwwwo", "owwwwwwoooo", "owwwowwo   ", "owwoowwwo  ", "owo  owwo  ",
            "oo   owwwo ", "o     owwo ", "      owwwo", "       owo ", "       oo  "},
           3, 4, {{'o', darkGrey}, {'w', white}});
  return p;
}

}  // namespace artwork
