/*
 * Builds a picture's output in two halves that share the image id: appendVirtualImage wraps its
 * commands with throughTmux, while appendImageCells writes ordinary text that tmux itself must
 * see, so it goes unwrapped.
 */
#include "platform/host/terminal/image_cells.h"

#include <algorithm>

#include "platform/host/terminal/cells.h"
#include "platform/host/terminal/png_writer.h"

namespace platform::term {

std::string throughTmux(const std::string& seq) {
  std::string out = "\033Ptmux;";
  for (char ch : seq) {
    // Left single, the ESC of an inner ST would end the wrapper early.
    if (ch == '\033') out += '\033';
    out += ch;
  }
  return out + "\033\\";
}

void appendImageCells(uint32_t id, int row, int col, int cols, int rows, std::string& out) {
  // Id 0x01000010 gives high 1 and low 16; high is at most 255, so it stays inside the 297 marks.
  int high = int(id >> 24), low = int(id & 0xFF);
  rows = std::min(rows, kImageCellMarkCount);
  cols = std::min(cols, kImageCellMarkCount);
  for (int r = 0; r < rows; ++r) {
    out += "\033[" + std::to_string(row + r + 1) + ";" + std::to_string(col + 1) + "H";
    out += "\033[38;5;" + std::to_string(low) + "m";
    for (int c = 0; c < cols; ++c) {
      appendUtf8(kImagePlaceholder, out);
      appendUtf8(kImageCellMarks[r], out);
      appendUtf8(kImageCellMarks[c], out);
      appendUtf8(kImageCellMarks[high], out);
    }
  }
  out += "\033[39m";
}

void appendVirtualImage(const std::string& png, uint32_t id, int cols, int rows, std::string& out) {
  // Each chunk passes through tmux on its own, well below what tmux takes
  // in one sequence.
  std::string data;
  appendBase64(png, data);
  // A multiple of 4, so no base64 group is split.
  constexpr size_t kChunk = 4096;
  // Empty data still gets one pass; 5000 base64 characters go as 4096 with m=1, then 904 with m=0.
  for (size_t at = 0; at < data.size() || at == 0; at += kChunk) {
    bool more = at + kChunk < data.size();
    std::string chunk = "\033_G";
    if (at == 0) {
      chunk += "a=T,U=1,f=100,i=" + std::to_string(id) + ",c=" + std::to_string(cols) +
               ",r=" + std::to_string(rows) + ",q=2,";
    }
    // Every chunk says q=2: no answer comes back through tmux as typing.
    if (at > 0) chunk += "q=2,";
    chunk += more ? "m=1;" : "m=0;";
    chunk.append(data, at, std::min(kChunk, data.size() - at));
    chunk += "\033\\";
    out += throughTmux(chunk);
  }
}

}  // namespace platform::term
