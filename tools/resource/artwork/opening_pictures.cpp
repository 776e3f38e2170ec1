// The opening screen (opening palette: colour 2 white, 6 black) and the two
// About pictures.
#include <vector>

#include "studio.h"

namespace artwork {

namespace {

constexpr uint8_t openingWhite = 2;
// The Colour enum has 0 for black and calls 6 menuFace, so a picture in the opening palette takes
// its black from here; the About pictures keep the enum's black.
constexpr uint8_t openingBlack = 6;

// width is the span to centre in and need not be the picture's own, so a caller can shift the
// result by passing another span.
void centred(Painter& g, const Mask& m, int width, int y, uint8_t c) {
  g.mask(m, (width - m.width) / 2, y, c);
}

// A screen with the menu on it: the opening's illustration.
void menuScreen(Painter& g, int x, int y, uint8_t outline) {
  // The shadow goes first, so that the screen leaves only a strip of three pixels of it at the
  // right and bottom. The whole drawing stays within x to x + 203 and y to y + 155.
  g.fill(x + 3, y + 3, x + 203, y + 143, darkGrey);
  g.fill(x, y, x + 200, y + 140, outline);
  g.fill(x + 2, y + 2, x + 198, y + 138, grey);
  g.fill(x + 10, y + 10, x + 190, y + 118, blue);
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 5; ++row) {
      const int bx = x + 18 + col * 58, by = y + 18 + row * 19;
      g.fill(bx, by, bx + 50, by + 13, outline);
      g.fill(bx + 1, by + 1, bx + 49, by + 12, col == 1 && row == 2 ? yellow : lightCyan);
      g.fill(bx + 4, by + 4, bx + 7, by + 9, red);
      // The factor runs from 2 to 4, so the bar ends between bx + 30 and bx + 46, inside the face
      // that stops at bx + 49.
      g.fill(bx + 11, by + 6, bx + 14 + 8 * ((row + col) % 3 + 2), by + 7, outline);
    }
  }
  g.fill(x + 80, y + 141, x + 120, y + 150, darkGrey);
  g.fill(x + 60, y + 151, x + 140, y + 155, outline);
}

Picture openingUpper(const Studio& s) {
  Picture p(599, 305, white);
  Painter g(p);
  const Mask title = s.sansBold->render("Morvel", 76);
  g.mask(title, 40 + 4, 56 + 4, openingBlack);
  g.mask(title, 40, 56, blue);
  g.fill(46, 166, 330, 169, red);
  g.mask(s.sansBold->render("The program menu", 26), 46, 182, openingBlack);
  g.mask(s.sans->render("Choose a program, and it runs.", 18), 46, 224, darkGrey);
  // The icon code takes the rightmost drawing up to a blank column as the monitor, and pixel (0,
  // 0) as the paper, so keep a clear column left of this and the corner unpainted.
  menuScreen(g, 372, 52, openingBlack);
  return p;
}

Picture openingLower(const Studio& s) {
  Picture p(599, 139, cyan);
  Painter g(p);
  g.fill(16, 8, 582, 9, darkGrey);
  centred(g, s.terminus->render("Version 1.92  -  two menus of 42 entries, one key each", 16), 599,
          30, openingBlack);
  centred(g, embolden(s.terminus->render("Press any key to begin", 20)), 599, 70, blue);
  centred(g,
          s.terminus->render(
              "F1 help   Alt-E edit   Alt-T tasks   Space the other menu   Alt-X exit", 14),
          599, 108, darkGrey);
  return p;
}

Picture about(const Studio& s) {
  Picture p(289, 444, white);
  Painter g(p);
  const Mask title = s.sansBold->render("Morvel", 56);
  // Six more columns of span move the centred title 3 to the right, which with the 3 rows down
  // makes the shadow; it must come before the blue.
  centred(g, title, 289 + 6, 12 + 3, darkGrey);
  centred(g, title, 289, 12, blue);
  g.fill(40, 90, 248, 92, red);
  centred(g, s.terminus->render("Program Menu", 20), 289, 104, black);
  centred(g, s.terminus->render("Version 1.92", 16), 289, 132, darkGrey);
  menuScreen(g, 44, 166, black);
  // Rows 327 to 419 of columns 28 to 237 are covered by the question box.
  return p;
}

Picture aboutSecond(const Studio& s) {
  Picture p(315, 459, grey);
  Painter g(p);
  const std::vector<std::pair<std::string, bool>> lines = {
      {"About this menu", true},
      {"", false},
      {"Two menus of 42 entries each", false},
      {"run your programs with one", false},
      {"key or one click.", false},
      {"", false},
      {"Keys", true},
      {"  a-u, A-U   run an entry", false},
      {"  Space      the other menu", false},
      {"  F1         help", false},
      {"  Alt-T      tasks", false},
      {"  Alt-E      edit an entry", false},
      {"  Alt-X      leave the menu", false},
      {"", false},
      {"Lettering", true},
      {"  Terminus font, SIL Open", false},
      {"  Font Licence 1.1", false},
      {"  DejaVu fonts, Bitstream", false},
      {"  Vera licence", false},
  };
  // Three headings of 28 rows and sixteen lines of 20 take y from 6 to 410, which leaves 49 rows
  // of the 459 for more text. An empty line paints nothing but still takes its 20 rows.
  int y = 6;
  for (const auto& [text, heading] : lines) {
    if (heading) {
      const Mask m = s.sansBold->render(text, 20);
      g.mask(m, 8, y, darkGrey);
      g.mask(m, 7, y - 1, blue);
      y += 28;
    } else {
      g.mask(s.terminus->render(text, 16), 8, y, black);
      y += 20;
    }
  }
  return p;
}

}  // namespace

Picture openingPicture(const Studio& s, int block) {
  switch (block) {
    case 22:
      return openingUpper(s);
    case 23:
      return openingLower(s);
    case 24:
      return about(s);
    default:
      return aboutSecond(s);
  }
}

}  // namespace artwork
