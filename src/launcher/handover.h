#pragma once
// The hand-over between the menu program and the launcher: the number the
// menu is started with, and the two far pointers at 0000:04F0 that name the
// program to run. Everything read from the PC image is untrusted.
#include <cstdint>
#include <string>

#include "common/handover_layout.h"
#include "platform/image/pc_image.h"
#include "platform/regs.h"

namespace launcher {

// The decimal number on the menu's command line: bit 15 on the first start,
// 14 for --assume-vga, 13 for --mono, the last run's error in bits 11-0.
uint16_t launcherWord(bool firstStart, bool assumeVga, bool mono, uint16_t error);

// Marks the hand-over area empty before a start.
void clearHandover(platform::PcImage& image);

struct Handover {
  enum class Kind { Refused, Exit, Request, Bad } kind = Kind::Refused;
  platform::FarPtr pathAt, tailAt;
  std::string programPath;  // Request: the DOS path, as the menu wrote it
  std::string commandTail;
  std::string problem;  // Bad: what is wrong with it
};

// Reads what the menu left: FFFFh still there (it refused to start), 0
// (Exit), or a request whose pointers lie inside the image and whose lengths
// fit the request's fields.
Handover readHandover(platform::PcImage& image);

}  // namespace launcher
