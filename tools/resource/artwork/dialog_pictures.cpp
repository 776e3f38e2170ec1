// Pictures of the dialogs and boxes and the three option pictures of the
// task screen.
#include "studio.h"

namespace artwork {

namespace {

// A keycap with its legend, as on the dialog buttons.
void keycap(const Studio& s, Painter& g, int x, int y, int w, const std::string& legend) {
  g.bevelBox(x, y, x + w, y + 30, grey, white, darkGrey, 2);
  g.fill(x + 1, y + 31, x + w + 1, y + 32, darkGrey);
  const Mask m = s.terminus->render(legend, 16);
  g.mask(m, x + (w + 1 - m.width) / 2, y + 7, black);
}

void screenWord(const Studio& s, Painter& g, const std::string& word, int x, int y, uint8_t c) {
  g.mask(embolden(screenFontText(s.screenFont.data(), word, false)), x, y, c);
}

Picture enterButton(const Studio& s) {
  Picture p(140, 57, grey);
  Painter g(p);
  keycap(s, g, 12, 12, 50, "");
  // The return arrow on the key.
  g.fill(47, 19, 49, 31, black);
  g.fill(26, 30, 49, 31, black);
  g.polygon({{22, 31}, {29, 25}, {29, 37}}, black);
  screenWord(s, g, "Enter", 82 + 8, 19, black);
  return p;
}

Picture escapeButton(const Studio& s) {
  Picture p(137, 57, grey);
  Painter g(p);
  keycap(s, g, 12, 12, 46, "Esc");
  screenWord(s, g, "Cancel", 75 + 8, 19, black);
  return p;
}

Picture errorBox(const Studio& s) {
  Picture p(171, 56, grey);
  Painter g(p);
  g.polygon({{22, 8}, {44, 50}, {0, 50}}, black);
  g.polygon({{22, 13}, {40, 47}, {4, 47}}, yellow);
  g.fill(20, 22, 24, 37, black);
  g.fill(20, 41, 24, 44, black);
  g.mask(s.sansBold->render("Error", 20), 56, 16, red);
  return p;
}

Picture confirmationBox(const Studio& s) {
  Picture p(155, 118, cyan);
  Painter g(p);
  // Yes and No: their frames are drawn over these two areas.
  g.fill(0, 40, 18, 64, menuFace);
  g.fill(61, 40, 96, 64, menuFace);
  const Mask no = embolden(s.terminus->render("No", 16));
  g.mask(no, 61 + (36 - no.width) / 2, 44, black);
  // "Yes" has only 19 columns: Terminus is too wide for it at the weight of
  // "No", so it is drawn in a condensed bold of the same strokes, cap height
  // and baseline, with a gap between the letters.
  const std::vector<std::string> yes = {
      "##..##............",  //
      "##..##............",  //
      "##..##............",  //
      ".####...###...####",  //
      "..##...##.##.##...",  //
      "..##...##.##.##...",  //
      "..##...#####..###.",  //
      "..##...##.......##",  //
      "..##...##.......##",  //
      "..##....####.####.",  //
  };
  g.sprite(yes, (19 - int(yes[0].size())) / 2, 48, {{'#', black}});
  // The question badge.
  g.ellipse(124, 52, 14, 14, black);
  g.ellipse(124, 52, 12, 12, blue);
  const Mask q = s.sansBold->render("?", 20);
  g.mask(q, 125 - q.width / 2, 52 - q.height / 2 + 1, white);
  g.mask(s.terminus->render("Y or N, Esc to leave", 12), 0, 86, black);
  return p;
}

Picture resetDialog() {
  Picture p(86, 79, grey);
  Painter g(p);
  // A list with a sponge wiping its lower lines away; the word "RESET" is
  // written to the right of it.
  g.bevelBox(4, 6, 58, 70, white, white, darkGrey);
  for (int i = 0; i < 4; ++i) g.fill(10, 13 + i * 7, 52, 15 + i * 7, blue);
  g.fill(10, 41, 30, 43, lightBlue);
  g.polygon({{36, 38}, {70, 50}, {62, 72}, {28, 60}}, black);
  g.polygon({{37, 40}, {68, 51}, {61, 70}, {30, 59}}, yellow);
  g.polygon({{30, 59}, {61, 70}, {60, 72}, {29, 62}}, green);
  for (int i = 0; i < 6; ++i) g.plot(40 + i * 4, 50 + (i % 2) * 4, darkGrey);
  return p;
}

void hardDisk(Painter& g, int x, int y, bool parked) {
  g.bevelBox(x, y, x + 96, y + 62, darkGrey, grey, black, 2);
  g.ellipse(x + 42, y + 31, 27, 27, black);
  g.ellipse(x + 42, y + 31, 26, 26, lightCyan);
  g.ellipse(x + 42, y + 31, 18, 18, cyan);
  g.ellipse(x + 42, y + 31, 5, 5, darkGrey);
  g.ellipse(x + 42, y + 31, 2, 2, black);
  // The head arm: over the platter, or swung out to the landing zone.
  const int px = x + 84, py = y + 52;
  const int tx = parked ? x + 74 : x + 50, ty = parked ? y + 16 : y + 18;
  g.thickLine(px, py, tx, ty, 3, yellow);
  g.ellipse(px, py, 5, 5, black);
  g.ellipse(px, py, 3, 3, grey);
  g.fill(tx - 2, ty - 2, tx + 2, ty + 2, red);
}

Picture parkingUpper(const Studio& s) {
  Picture p(336, 62, grey);
  Painter g(p);
  // The heads are swung to the landing zone, off the data, before a move.
  g.mask(s.sansBold->render("Park the disk heads", 22), 8, 4, blue);
  g.fill(8, 36, 250, 37, red);
  g.mask(s.terminus->render("before the computer is moved", 16), 8, 42, black);
  return p;
}

Picture parkingLower(const Studio& s) {
  Picture p(170, 72, grey);
  Painter g(p);
  hardDisk(g, 2, 4, true);
  const Mask sign = s.sansBold->render("P", 24);
  g.bevelBox(112, 12, 146, 46, blue, lightBlue, black, 2);
  g.mask(sign, 129 - sign.width / 2, 29 - sign.height / 2 + 1, white);
  return p;
}

Picture helpTitle(const Studio& s) {
  Picture p(163, 64, white);
  Painter g(p);
  g.bevelBox(0, 6, 52, 58, blue, lightBlue, black, 2);
  const Mask q = s.sansBold->render("?", 40);
  g.mask(q, 27 - q.width / 2 + 1, 32 - q.height / 2 + 1, black);
  g.mask(q, 27 - q.width / 2, 32 - q.height / 2, yellow);
  const Mask word = s.sansBold->render("Help", 36);
  g.mask(word, 64, 12, darkGrey);
  g.mask(word, 62, 10, blue);
  return p;
}

// The option pictures stand on a light panel in the task screen's face.
Picture optionPlate() {
  Picture p(135, 89, cyan);
  Painter g(p);
  g.bevelBox(6, 4, 128, 84, grey, white, darkGrey, 2);
  return p;
}

Picture optionGreyScale() {
  Picture p = optionPlate();
  Painter g(p);
  g.bevelBox(26, 12, 108, 68, darkGrey, grey, black, 2);
  const uint8_t bands[4] = {black, darkGrey, grey, white};
  for (int i = 0; i < 4; ++i) g.fill(31 + i * 18, 17, 31 + i * 18 + 17, 62, bands[i]);
  g.fill(57, 69, 77, 73, darkGrey);
  g.fill(45, 74, 89, 77, black);
  return p;
}

Picture optionArrow() {
  Picture p = optionPlate();
  Painter g(p);
  const std::vector<std::pair<int, int>> arrow = {{44, 12}, {44, 66}, {57, 54}, {67, 76},
                                                  {76, 72}, {66, 51}, {83, 51}};
  std::vector<std::pair<int, int>> shadow;
  for (auto [x, y] : arrow) shadow.push_back({x + 4, y + 3});
  g.polygon(shadow, darkGrey);
  g.polygon(arrow, black);
  g.polygon({{47, 19}, {47, 59}, {58, 49}, {68, 71}, {72, 69}, {62, 48}, {76, 48}}, white);
  return p;
}

Picture optionVerify(const Studio& s) {
  Picture p = optionPlate();
  Painter g(p);
  // A question box with a tick: asked before a program runs or the menu ends.
  // Fixed colours: colour 6 would change with the menu shown.
  g.bevelBox(18, 14, 116, 74, lightCyan, white, darkGrey, 2);
  g.fill(21, 17, 113, 33, blue);
  g.mask(s.terminus->render("Sure ?", 12), 49, 19, white);
  g.bevelBox(28, 44, 62, 66, grey, white, darkGrey, 2);
  g.bevelBox(72, 44, 106, 66, grey, white, darkGrey, 2);
  g.thickLine(37, 55, 43, 61, 3, green);
  g.thickLine(43, 61, 53, 49, 3, green);
  g.thickLine(82, 50, 96, 60, 3, red);
  g.thickLine(96, 50, 82, 60, 3, red);
  return p;
}

}  // namespace

Picture dialogPicture(const Studio& s, int block) {
  switch (block) {
    case 7:
      return optionGreyScale();
    case 8:
      return optionArrow();
    case 9:
      return optionVerify(s);
    case 10:
      return resetDialog();
    case 11:
      return parkingUpper(s);
    case 12:
      return parkingLower(s);
    case 13:
      return confirmationBox(s);
    case 14:
      return helpTitle(s);
    case 15:
      return enterButton(s);
    case 16:
      return escapeButton(s);
    default:
      return errorBox(s);
  }
}

}  // namespace artwork
