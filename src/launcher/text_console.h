#pragma once
// The launcher's lines on the PC's text screen, written as a DOS console
// writes them: character and attribute 07h cells, scrolling at the bottom,
// the cursor kept in the BIOS data area. The menu saves this screen at its
// start, so F5 shows what the launcher said.
#include <cstdint>
#include <string_view>

#include "platform/image/pc_image.h"

namespace launcher {

class TextConsole {
 public:
  explicit TextConsole(platform::PcImage& image) : image_(image) {}
  // One line of its own: a line started by someone else is ended first.
  void writeLine(std::string_view text);

 private:
  void newLine(uint8_t*& cell, uint8_t& column, uint8_t& row);
  platform::PcImage& image_;
};

}  // namespace launcher
