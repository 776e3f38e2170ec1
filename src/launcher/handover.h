#pragma once
// The hand-over between the menu program and the launcher: the number the
// menu is started with, and the two far pointers at 0000:04F0 that name the
// program to run. Everything read from the PC image is untrusted.
#include <cstdint>
#include <string>

#include "platform/image/pc_image.h"
#include "platform/regs.h"

namespace launcher {

constexpr uint32_t kHandoverAddress = 0x04F0;
// No offset of a real request can be FFFFh: the request is 256 bytes long.
constexpr uint16_t kNoHandover = 0xFFFF;
constexpr uint8_t kPathCapacity = 79;
constexpr uint8_t kTailCapacity = 120;

namespace wordBit {
constexpr uint16_t kOpeningAllowed = 0x8000;
constexpr uint16_t kAssumeVga = 0x4000;
constexpr uint16_t kForceMono = 0x2000;
constexpr uint16_t kErrorMask = 0x0FFF;
}  // namespace wordBit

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
