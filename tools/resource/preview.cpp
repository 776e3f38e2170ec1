/*
 * Draws the pictures of a resource file in mock-ups of the screens and boxes they appear on, and
 * saves each as an RGB PNG. writePreviews checks the file's length, then has one function after
 * another build a Scene, which Previews::save writes out. Previews gives these functions the font
 * and the picture blocks straight from the file's bytes. Later drawing covers earlier drawing, so
 * the order of the calls within a scene matters. The coordinates go together with the sizes in
 * picture_rooms.h.
 */
#include "preview.h"

#include <filesystem>
#include <string>

#include "common/resource_layout.h"
#include "palettes.h"
#include "png_io.h"
#include "resource_file.h"
#include "scene.h"

namespace resource {

namespace {

// Holds a reference to the file, not a copy, so the file must outlive it. The offsets are used
// unchecked, which relies on the length check in writePreviews.
class Previews {
 public:
  Previews(const std::vector<uint8_t>& file, const std::string& dir) : file_(file), dir_(dir) {}

  // The screen font is block 0, at the start of the file.
  const uint8_t* font() const { return file_.data(); }
  void draw(Scene& s, int k, int x, int y, uint8_t transparent) const {
    s.picture(file_.data() + resourceBlockOffsets[k], resourceBlockSizes[k], x, y, transparent);
  }
  bool save(const Scene& s, const std::string& name, uint8_t colour6, std::string& error,
            bool opening = false) const {
    // A copy, so that colour 6 can be changed for one preview. 27h comes out as #FFAAAA and 03h as
    // #00AAAA. The opening palette keeps its own colour 6, and colour6 is then ignored.
    Palette p = opening ? openingPalette : menuPalette;
    if (!opening) p[6] = egaColour(colour6);
    return writeRgbPng(dir_ + "/" + name + ".png", s.canvas(), p, error);
  }
  void dialogButton(Scene& s, int x, int y, int k) const {
    s.frame(x, y, x + 160, y + 62, Bevel::raised, 7);
    // The two pictures start at different columns but have the same right limit: x + 4 + 154 and x
    // + 7 + 151 are both x + 158, inside the frame's edge at x + 160.
    draw(s, k, x + (k == 15 ? 4 : 7), y + 3, 7);
  }

 private:
  const std::vector<uint8_t>& file_;
  std::string dir_;
};

void checkerBackground(Scene& s, int width, int height) {
  for (int y = 0; y < height; ++y) {
    // Pixels whose x + y is even take colour 6, so the background differs between the previews of
    // the two menus.
    for (int x = 0; x < width; ++x) s.fill(x, y, x, y, ((x + y) & 1) ? 0 : 6);
  }
}

Scene mainMenu(const Previews& p, bool menuOne) {
  Scene s(640, 480, 0);
  checkerBackground(s, 640, 480);
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 7; ++row) {
      const int left = 14 + column * 208;
      const int top = 12 + row * 38;
      s.frame(left, top, left + 195, top + 33, Bevel::raised, 7);
      // The letters run down each column: column 1, row 0 is H, and column 2, row 6 is 'A' + 20,
      // U.
      s.text(p.font(), left + 8, top + 8, 7, 4, std::string(1, char('A' + 7 * column + row)));
    }
  }
  s.frame(14, 304, 209, 412, Bevel::sunken, 7);
  // Block 3 has room for 57 rows, 308 to 364, so it ends just above block 4 at 365.
  p.draw(s, 3, 33, 308, 15);
  p.draw(s, 4, 38, 365, 15);
  s.frame(14, 424, 209, 458, Bevel::raised, 7);
  // The switch button is not cleared between menus: the second name covers the first.
  p.draw(s, 6, 41, 432, 15);
  // Both rooms end at column 186 (41 + 146 and 44 + 143 are both 187), but this one starts three
  // columns later. Whatever block 5 leaves transparent or does not reach still shows block 6.
  if (!menuOne) p.draw(s, 5, 44, 432, 15);
  // Left, top and block number of each command button.
  const int buttons[4][3] = {{267, 304, 18}, {429, 304, 19}, {267, 388, 20}, {429, 388, 21}};
  for (const auto& b : buttons) {
    s.frame(b[0], b[1], b[0] + 150, b[1] + 70, Bevel::raised, 7);
    p.draw(s, b[2], b[0], b[1] + (b[2] == 19 ? 6 : 5), 7);
  }
  // The pointers come last so that they lie on top of the rest; block 1 leaves out colour 15 and
  // block 2 colour 0.
  p.draw(s, 1, 330 - 14, 200 - 13, 15);
  p.draw(s, 2, 450 - 3, 200 - 4, 0);
  return s;
}

Scene taskScreen(const Previews& p) {
  Scene s(640, 480, 1);
  s.frame(24, 29, 615, 258, Bevel::grooved, 3);
  s.frame(277, 84, 360, 203, Bevel::sunken, 7);
  s.frame(504, 330, 615, 411, Bevel::raised, 7);
  s.text(p.font(), 536, 361, 7, 15, "RETURN");
  // Starts five columns left of the sunken panel at 277 and is drawn after it, so the panel does
  // not hide that part.
  p.draw(s, 19, 272, 100, 7);
  s.text(p.font(), 296, 171, 7, 14, "TASKS");
  // Covers what the picture has right of the panel.
  s.fill(362, 127, 375, 140, 3);
  for (int i = 0; i < 10; ++i) {
    // Five keys a column. For i = 7 this gives left 373, top 50 + 38 * 2 = 126 and the label F8;
    // the last one, i = 9, becomes F0.
    const int left = i < 5 ? 45 : 373;
    const int top = 50 + 38 * (i % 5);
    s.frame(left, top, left + 220, top + 33, Bevel::raised, 7);
    s.text(p.font(), left + 19, top + 7, 7, 9, "F" + std::to_string((i + 1) % 10));
  }
  for (int j = 0; j < 3; ++j) {
    const int x = 24 + 152 * j;
    s.frame(x, 308, x + 142, 411, Bevel::grooved, 3);
    s.frame(x, 416, x + 142, 447, Bevel::raised, 7);
    // Blocks 7, 8 and 9. With 135 columns of room a picture ends at x + 139, inside the grooved
    // frame's edge at x + 142.
    p.draw(s, 7 + j, x + 5, 320, 3);
  }
  p.draw(s, 2, 120 - 3, 240 - 4, 0);
  return s;
}

Scene helpScreen(const Previews& p, bool tasks) {
  Scene s(640, 480, 7);
  s.frame(30, 30, 332, 112, Bevel::sunken, 7);
  p.draw(s, 14, 37, 35, 15);
  s.frame(510, 56, 609, 112, Bevel::raised, 7);
  s.text(p.font(), 536, 76, 7, 15, "RETURN");
  s.frame(408, 56, 480, 112, Bevel::raised, 7);
  s.text(p.font(), 432, 76, 7, 15, "TAB");
  // Each page clears only this area before its picture, so the other page,
  // shown first here, must leave nothing outside it.
  for (bool page : {!tasks, tasks}) {
    // The picture starts at column 185, left of this area, and may reach past column 320. What the
    // first page paints out there stays in the preview unless the second picture covers it.
    s.fill(200, 45, 320, 105, 7);
    s.frame(30, 142, 610, 449, Bevel::grooved, 7);
    p.draw(s, page ? 19 : 20, 185, 47, 7);
    s.text(p.font(), 280, 76, 7, 4, page ? "Tasks" : "Main");
  }
  s.text(p.font(), 48, 160, 7, 0, "Help text starts here, in the screen font.");
  return s;
}

Scene resetDialog(const Previews& p) {
  Scene s(640, 480, 8);
  s.frame(124, 152, 507, 352, Bevel::ridge, 6);
  s.text(p.font(), 248, 304, 6, 15, "RESET");
  p.dialogButton(s, 322, 270, 16);
  // The room of 163 columns ends just where the Escape button starts: 159 + 163 = 322.
  p.draw(s, 10, 159, 268, 7);
  s.frame(149, 177, 306, 207, Bevel::grooved, 7);
  p.draw(s, 5, 161, 183, 7);
  s.frame(325, 177, 482, 207, Bevel::grooved, 7);
  p.draw(s, 6, 334, 183, 7);
  const int xs[4] = {149, 229, 325, 405};
  for (int i = 0; i < 4; ++i) s.frame(xs[i], 218, xs[i] + 77, 245, Bevel::raised, 7);
  return s;
}

Scene parking(const Previews& p) {
  Scene s(640, 480, 8);
  s.frame(150, 110, 520, 350, Bevel::ridge, 3);
  // 70 rows from 129 end just above the result panel at 199.
  p.draw(s, 11, 173, 129, 7);
  s.frame(173, 199, 508, 250, Bevel::sunken, 7);
  s.text(p.font(), 190, 215, 7, 4, "Heads parked on drive C:");
  p.dialogButton(s, 335, 270, 16);
  // 165 + 170 = 335, the left edge of the Escape button.
  p.draw(s, 12, 165, 261, 7);
  return s;
}

Scene confirmation(const Previews& p) {
  Scene s(640, 480, 8);
  s.frame(140, 163, 500, 349, Bevel::grooved, 6);
  // 165 + 155 = 320, again the left edge of the button drawn next.
  p.draw(s, 13, 165, 229, 3);
  p.dialogButton(s, 320, 267, 16);
  s.frame(160, 183, 480, 216, Bevel::sunken, 7);
  s.text(p.font(), 40 * 8 - 13 * 8, 190, 7, 4, "Save the changes ?");
  // The Yes and No frames are drawn without their faces.
  for (int left : {144, 222}) {
    // Four outlines, one inside the other: a black one, then three with a light top and left and a
    // dark bottom and right. For left = 144 the innermost spans columns 147 to 184 and rows 268 to
    // 294. The shadow is drawn second and takes the corners where the two meet.
    for (int i = 0; i < 4; ++i) {
      const uint8_t light = i == 0 ? 0 : 15;
      const uint8_t shadow = i == 0 ? 0 : 8;
      s.fill(left + i, 265 + i, left + 43 - i, 265 + i, light);
      s.fill(left + i, 265 + i, left + i, 297 - i, light);
      s.fill(left + i, 297 - i, left + 43 - i, 297 - i, shadow);
      s.fill(left + 43 - i, 265 + i, left + 43 - i, 297 - i, shadow);
    }
  }
  return s;
}

Scene errorBox(const Previews& p) {
  Scene s(640, 480, 8);
  s.frame(140, 163, 500, 330, Bevel::grooved, 6);
  s.frame(160, 183, 480, 216, Bevel::sunken, 7);
  s.text(p.font(), 40 * 8 - 10 * 8, 190, 7, 4, "File not found");
  // 169 + 171 = 340, where the Enter button starts.
  p.draw(s, 17, 169, 221, 7);
  p.dialogButton(s, 340, 217, 15);
  return s;
}

Scene entryEditorButtons(const Previews& p) {
  Scene s(360, 90, 6);
  p.dialogButton(s, 10, 10, 15);
  p.dialogButton(s, 190, 10, 16);
  // The first two terms of each sum repeat where dialogButton puts the picture, the last is the
  // place within it: 10 + 4 + 82 = 96 across and 10 + 3 + 19 = 32 down. A change of the offsets
  // there has to be made here too.
  s.text(p.font(), 10 + 4 + 82, 10 + 3 + 19, 7, 0, " Insert");
  s.text(p.font(), 190 + 7 + 75, 10 + 3 + 19, 7, 0, " Cancel");
  return s;
}

Scene openingScreen(const Previews& p) {
  Scene s(640, 480, 7);
  // Colour 2 is white in the opening palette, so this leaves a white border of 8 pixels around the
  // grey.
  s.fill(0, 0, 639, 479, 2);
  s.fill(8, 8, 631, 471, 7);
  // 305 rows from 35 end just above block 23 at 340.
  p.draw(s, 22, 40, 35, 15);
  p.draw(s, 23, 40, 340, 3);
  return s;
}

Scene aboutScreen(const Previews& p) {
  Scene s(640, 480, 7);
  p.draw(s, 24, 350, 35, 15);
  // 35 + 315 = 350, so the two pictures can meet but not overlap.
  p.draw(s, 25, 35, 20, 7);
  s.frame(378, 362, 587, 454, Bevel::ridge, 6);
  return s;
}

}  // namespace

bool writePreviews(const std::vector<uint8_t>& file, const std::string& outDir,
                   std::string& error) {
  if (file.size() != resourceFileSize) {
    error = "a resource file has exactly " + std::to_string(resourceFileSize) + " bytes";
    return false;
  }
  std::error_code ec;
  // The result is not looked at: if the folder cannot be made, the first save fails and reports
  // it.
  std::filesystem::create_directories(outDir, ec);
  const Previews p(file, outDir);
  // Stops at the first PNG that cannot be written, with its error; those already written stay. The
  // reset dialog is saved twice because its face is colour 6, which differs between the menus.
  return p.save(mainMenu(p, true), "main-menu-one", menuOneColour6, error) &&
         p.save(mainMenu(p, false), "main-menu-two", menuTwoColour6, error) &&
         p.save(taskScreen(p), "task-screen", menuOneColour6, error) &&
         p.save(helpScreen(p, false), "help-main", menuOneColour6, error) &&
         p.save(helpScreen(p, true), "help-tasks", menuOneColour6, error) &&
         p.save(resetDialog(p), "reset-dialog", menuOneColour6, error) &&
         p.save(resetDialog(p), "reset-dialog-two", menuTwoColour6, error) &&
         p.save(parking(p), "parking", menuOneColour6, error) &&
         p.save(confirmation(p), "confirmation", menuOneColour6, error) &&
         p.save(errorBox(p), "error-box", menuTwoColour6, error) &&
         p.save(entryEditorButtons(p), "editor-buttons", menuOneColour6, error) &&
         p.save(openingScreen(p), "opening", 0, error, true) &&
         p.save(aboutScreen(p), "about", menuOneColour6, error);
}

}  // namespace resource
