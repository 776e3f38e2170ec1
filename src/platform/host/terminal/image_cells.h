#pragma once
// kitty images through tmux: tmux keeps no image, so the picture is placed
// in the terminal outside as a virtual placement, and the pane's cells hold
// Unicode placeholders (U+10EEEE) that tell that terminal which piece of
// which image to draw in them. tmux keeps those cells as text: they come
// back with every redraw of the pane, and the picture with them.
//
// A cell names its image by its foreground colour (a 256-colour index: the
// image number's low byte) and a third mark (its high byte); its row and
// column within the image by the first two marks.
#include <cstdint>
#include <string>

namespace platform::term {

constexpr int kImageCellMarkCount = 297;
// The marks in the protocol's order: mark n numbers row or column n.
extern const char32_t kImageCellMarks[kImageCellMarkCount];
constexpr char32_t kImagePlaceholder = 0x10EEEE;

// The image numbers the cells can carry: the low byte from 16 (tmux writes
// the colours below 16 as the 16 ANSI colours), the high byte from 1.
inline uint32_t imageCellId(int high, int low) {
  return uint32_t(high) << 24 | uint32_t(low);
}
constexpr int kImageCellLowFirst = 16, kImageCellLows = 240;

// Appends `rows` x `cols` cells of image `id` from (row, col) of the
// terminal (0-based); every cell carries its row and column, so any part of
// a line the terminal redraws alone is still the right piece.
void appendImageCells(uint32_t id, int row, int col, int cols, int rows, std::string& out);
// Appends the PNG `png` as image `id` with a virtual placement of `cols` x
// `rows` cells, through tmux's passthrough; no replies.
void appendVirtualImage(const std::string& png, uint32_t id, int cols, int rows, std::string& out);
// tmux's passthrough: `seq` with its ESCs doubled, for the terminal outside.
std::string throughTmux(const std::string& seq);

}  // namespace platform::term
