#pragma once
// Words painted into the program's pictures (the command buttons, the menu
// names, the logo, the boxes' keys): not drawn in a font, so found in a
// frame by the exact pattern of their ink, wherever the picture stands and
// in whatever colours the palette shows it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vga/vga.h"

namespace platform::term {

struct Lettering {
  const char* text;
  int w, h;
  // The ink of each letter: 1 the first ink colour, 2 the second.
  const char* colours;
  // h rows of w: '.' no ink, '1' or '2' ink of that colour.
  const char* rows;
};
extern const Lettering kLettering[];
extern const int kLetteringCount;

struct FoundWord {
  const Lettering* word;
  int x, y;         // the top-left of its ink in the frame
  uint32_t ink[2];  // the frame's colours of the two inks
  uint32_t paper;   // the commonest other colour around it
};

// Every word of the table in `pic`, top to bottom. With `changed` (a flag
// for each line), only where a word would cover a changed line.
std::vector<FoundWord> findLettering(const Picture& pic,
                                     const std::vector<uint8_t>* changed = nullptr);

}  // namespace platform::term
