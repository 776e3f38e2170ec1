#include "launcher/handover.h"

#include <cstdio>

namespace launcher {
namespace {

uint16_t word(const uint8_t* memory, uint32_t linear) {
  return uint16_t(memory[linear] | (memory[linear + 1] << 8));
}

std::string farText(platform::FarPtr p) {
  char s[16];
  std::snprintf(s, sizeof s, "%04X:%04X", p.segment, p.offset);
  return s;
}

// A counted string of `capacity` characters at `at`; the address is taken
// without the 1 MiB wrap so that a field running off the end is refused.
bool readField(const uint8_t* memory, platform::FarPtr at, uint8_t capacity, const char* what,
               std::string& out, std::string& problem) {
  uint32_t linear = (uint32_t(at.segment) << 4) + at.offset;
  if (linear + 1u + capacity > platform::kImageMemorySize) {
    problem =
        std::string("the ") + what + " pointer " + farText(at) + " lies outside the PC's memory";
    return false;
  }
  uint8_t length = memory[linear];
  if (length > capacity) {
    problem = std::string("the ") + what + " at " + farText(at) + " is " + std::to_string(length) +
              " characters long, more than its " + std::to_string(capacity);
    return false;
  }
  out.assign(reinterpret_cast<const char*>(memory + linear + 1), length);
  return true;
}

}  // namespace

uint16_t launcherWord(bool firstStart, bool assumeVga, bool mono, uint16_t error) {
  uint16_t w = error & wordBit::kErrorMask;
  if (firstStart) w |= wordBit::kOpeningAllowed;
  if (assumeVga) w |= wordBit::kAssumeVga;
  if (mono) w |= wordBit::kForceMono;
  return w;
}

void clearHandover(platform::PcImage& image) {
  image.memory()[kHandoverAddress] = 0xFF;
  image.memory()[kHandoverAddress + 1] = 0xFF;
}

Handover readHandover(platform::PcImage& image) {
  const uint8_t* memory = image.memory();
  Handover h;
  uint16_t first = word(memory, kHandoverAddress);
  if (first == kNoHandover) return h;
  if (first == 0) {
    h.kind = Handover::Kind::Exit;
    return h;
  }
  h.pathAt = {first, word(memory, kHandoverAddress + 2)};
  h.tailAt = {word(memory, kHandoverAddress + 4), word(memory, kHandoverAddress + 6)};
  h.kind = Handover::Kind::Bad;
  if (!readField(memory, h.pathAt, kPathCapacity, "program path", h.programPath, h.problem) ||
      !readField(memory, h.tailAt, kTailCapacity, "command tail", h.commandTail, h.problem)) {
    return h;
  }
  h.kind = Handover::Kind::Request;
  return h;
}

}  // namespace launcher
