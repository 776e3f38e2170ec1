/*
 * Packs the start number for the menu and reads back the request it leaves in the PC's memory.
 * clearHandover has to come before each start, and readHandover after it, or an old request would
 * be taken for a new one. Pointers and lengths are checked against the memory size and the field
 * capacities before any text is copied out.
 */
#include "launcher/handover.h"

#include <cstdio>

namespace launcher {
namespace {

// Low byte first, as the PC stores words: F0h 04h reads as 04F0h.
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
  // The length byte and the full capacity must fit, however short the text is, and this is checked
  // before the length is read.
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
  // The mask keeps an error number out of the flag bits. A first start with mono and error 2 gives
  // A002h.
  uint16_t w = error & handover::wordBit::kErrorMask;
  if (firstStart) w |= handover::wordBit::kOpeningAllowed;
  if (assumeVga) w |= handover::wordBit::kAssumeVga;
  if (mono) w |= handover::wordBit::kForceMono;
  return w;
}

void clearHandover(platform::PcImage& image) {
  image.memory()[handover::kAreaAddress] = handover::kNothing & 0xFF;
  image.memory()[handover::kAreaAddress + 1] = handover::kNothing >> 8;
}

Handover readHandover(platform::PcImage& image) {
  const uint8_t* memory = image.memory();
  Handover h;
  using namespace handover;
  // This word alone decides: FFFFh and 0 are marks, so neither can be the offset of a real program
  // path.
  uint16_t first = word(memory, kAreaAddress + kPathOffsetWord);
  if (first == kNothing) return h;
  if (first == kExit) {
    h.kind = Handover::Kind::Exit;
    return h;
  }
  h.pathAt = {first, word(memory, kAreaAddress + kPathSegmentWord)};
  h.tailAt = {word(memory, kAreaAddress + kTailOffsetWord),
              word(memory, kAreaAddress + kTailSegmentWord)};
  // Bad holds until both fields have passed. When only the tail fails, programPath is already
  // filled, so use it for a Request only.
  h.kind = Handover::Kind::Bad;
  if (!readField(memory, h.pathAt, kPathCapacity, "program path", h.programPath, h.problem) ||
      !readField(memory, h.tailAt, kTailCapacity, "command tail", h.commandTail, h.problem)) {
    return h;
  }
  h.kind = Handover::Kind::Request;
  return h;
}

}  // namespace launcher
