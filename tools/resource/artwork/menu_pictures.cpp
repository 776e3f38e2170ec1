// The main menu's pictures: the logo panel, the two menu names and the four
// command buttons (an icon and a word whose hot letter is red, as on the
// entry buttons).
#include "studio.h"

namespace artwork {

namespace {

// The emblem: a small screen showing a menu of two columns of buttons.
void emblem(Painter& g, int x, int y) {
  // The casing lit from above only: a light left edge would cost a run a row.
  g.fill(x, y, x + 43, y + 35, black);
  g.fill(x + 1, y + 1, x + 42, y + 34, darkGrey);
  g.fill(x + 1, y + 1, x + 40, y + 32, grey);
  g.fill(x + 1, y + 1, x + 40, y + 2, white);
  g.fill(x + 5, y + 5, x + 38, y + 28, blue);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 2; ++col) {
      const int bx = x + 8 + col * 15, by = y + 8 + row * 7;
      g.fill(bx, by, bx + 12, by + 4, row == 1 && col == 0 ? yellow : lightCyan);
    }
  }
  g.fill(x + 14, y + 36, x + 29, y + 39, darkGrey);
  g.fill(x + 8, y + 40, x + 35, y + 42, black);
}

// A word in the screen font, double struck inside its 8-pixel cells so that
// text the program writes over it in the same cells covers it entirely (the
// help page's titles), the hot letter (index hot) in red.
void buttonWord(const Studio& s, Painter& g, const std::string& word, int hot, int x, int y) {
  for (size_t i = 0; i < word.size(); ++i) {
    const Mask m = screenFontText(s.screenFont.data(), word.substr(i, 1), false);
    g.mask(embolden(m), x + int(i) * 8, y, int(i) == hot ? red : black);
  }
}

Picture logoUpper(const Studio& s) {
  Picture p(175, 52, white);
  Painter g(p);
  emblem(g, 2, 4);
  const Mask word = s.sansBold->render("Morvel", 30);
  g.mask(word, 53 + 2, 6 + 2, darkGrey);
  g.mask(word, 53, 6, blue);
  return p;
}

Picture logoLower(const Studio& s) {
  Picture p(170, 40, white);
  Painter g(p);
  g.fill(0, 2, 165, 3, darkGrey);
  g.mask(s.terminus->render("Program Menu", 16), 4, 8, black);
  g.mask(s.terminus->render("Version 1.92", 14), 4, 25, darkGrey);
  return p;
}

// Both names are drawn on the switch button without clearing it, so each
// paints its whole area in the button face; Menu Two's is three columns
// wider and starts three columns further left.
Picture menuName(const Studio& s, bool one) {
  Picture p(one ? 140 : 143, 22, grey);
  Painter g(p);
  const Mask word = embolden(s.terminus->render(one ? "Menu One" : "Menu Two", 20));
  const int x = (p.width - word.width) / 2 + (one ? 0 : 2);
  g.mask(word, x + 1, 2, darkGrey);
  g.mask(word, x, 1, blue);
  return p;
}

Picture editButton(const Studio& s) {
  Picture p(147, 62, grey);
  Painter g(p);
  // A sheet with lines and a pencil writing on it.
  g.fill(22, 8, 62, 54, white);
  g.box(22, 8, 62, 54, black);
  for (int y = 16; y <= 30; y += 7) g.fill(27, y, 56, y + 1, lightBlue);
  g.polygon({{44, 44}, {74, 14}, {80, 20}, {50, 50}}, yellow);
  g.polygon({{74, 14}, {77, 11}, {83, 17}, {80, 20}}, lightRed);
  g.polygon({{44, 44}, {50, 50}, {41, 53}}, pink);
  g.fill(41, 51, 42, 52, black);
  buttonWord(s, g, "Edit", 0, 95, 26);
  return p;
}

// Also shown on the task screen, in a sunken panel whose inside takes columns
// 7 to 86, and on the help page beside its title. The word stands in the
// cells where the help page writes its title "Tasks" (columns 95 to 134 from
// row 25), and its ink (rows 29 to 38) lies under the square and the task
// button the task screen draws over columns 90 and beyond: it only shows on
// the menu's command button.
Picture taskButton(const Studio& s) {
  Picture p(135, 59, grey);
  Painter g(p);
  // A checklist on a clipboard, two items ticked.
  g.fill(28, 5, 73, 55, black);
  g.fill(29, 6, 72, 54, white);
  g.fill(38, 2, 63, 8, black);
  g.fill(39, 3, 62, 7, darkGrey);
  for (int i = 0; i < 3; ++i) {
    const int y = 15 + i * 13;
    g.fill(48, y + 4, 67, y + 5, i == 2 ? darkGrey : blue);
    if (i < 2) {
      g.thickLine(34, y + 4, 37, y + 7, 3, green);
      g.thickLine(37, y + 7, 43, y + 1, 3, green);
    } else {
      g.box(35, y + 1, 41, y + 7, black);
    }
  }
  buttonWord(s, g, "Tasks", 0, 95, 25);
  return p;
}

Picture helpButton(const Studio& s) {
  Picture p(136, 59, grey);
  Painter g(p);
  // A lifebuoy, red and white quarters, around a question mark.
  for (int y = 0; y < 59; ++y) {
    for (int x = 0; x < 136; ++x) {
      const int dx = x - 50, dy = y - 30;
      const int d2 = dx * dx + dy * dy;
      if (d2 > 26 * 26) continue;
      uint8_t c;
      if (d2 > 24 * 24) {
        c = black;
      } else if (d2 > 13 * 13) {
        c = (dx * dx > dy * dy) ? white : red;
      } else if (d2 > 12 * 12) {
        c = black;
      } else {
        c = lightCyan;
      }
      g.plot(x, y, c);
    }
  }
  const Mask q = s.sansBold->render("?", 20);
  g.mask(q, 50 - q.width / 2, 30 - q.height / 2 + 1, blue);
  buttonWord(s, g, "Help", 0, 95, 29);
  return p;
}

Picture exitButton(const Studio& s) {
  Picture p(147, 62, grey);
  Painter g(p);
  // An open door with an arrow leaving through it.
  g.fill(26, 6, 58, 56, black);
  g.polygon({{30, 10}, {48, 16}, {48, 58}, {30, 53}}, yellow);
  g.line(30, 10, 48, 16, black);
  g.line(48, 16, 48, 58, black);
  g.line(30, 53, 48, 58, black);
  g.fill(43, 36, 44, 38, black);
  g.polygon({{60, 27}, {72, 27}, {72, 20}, {84, 31}, {72, 42}, {72, 35}, {60, 35}}, green);
  buttonWord(s, g, "Exit", 1, 95, 29);
  return p;
}

}  // namespace

Picture menuPicture(const Studio& s, int block) {
  switch (block) {
    case 3:
      return logoUpper(s);
    case 4:
      return logoLower(s);
    case 5:
      return menuName(s, true);
    case 6:
      return menuName(s, false);
    case 18:
      return editButton(s);
    case 19:
      return taskButton(s);
    case 20:
      return helpButton(s);
    default:
      return exitButton(s);
  }
}

}  // namespace artwork
