#pragma once
// Alt-E: a panel over the band of the menu canvas that both views show (lines
// 280 to 479), first prompting for the entry to change, then holding the
// dialog with its three fields.
#include <array>
#include <cstdint>

#include "common/counted_string.h"
#include "common/rect.h"

namespace editing {

constexpr Rect kPanelRect{14, 294, 626, 468};
// The small button that switches menus while the prompt is up.
constexpr Rect kMenuButtonRect{34, 424, 189, 458};

extern const std::array<CountedString<9>, 3> fieldLabels;
extern const std::array<CountedString<5>, 7> numberWords;

// Choose an entry and edit it; the entry names are redrawn when it was stored.
void editEntry();
// Draws the dialog over the panel and runs the form; true when stored.
bool entryDialog(uint8_t entryNumber);

}  // namespace editing
