#pragma once
// What the menu program and the launcher hand each other, as it lies in the
// shared PC image: the launcher word on the menu's command line, the
// hand-over area at 0000:04F0 and the LaunchRequest that area points at.
// Both programs take these layouts from here and nowhere else.
#include <cstddef>
#include <cstdint>

#include "common/counted_string.h"

namespace handover {

// The inter-application area: path offset, path segment, tail offset, tail
// segment, one word each.
constexpr uint16_t kAreaSegment = 0x0000;
constexpr uint16_t kAreaOffset = 0x04F0;
constexpr uint32_t kAreaAddress = (uint32_t(kAreaSegment) << 4) + kAreaOffset;
constexpr uint16_t kPathOffsetWord = 0;
constexpr uint16_t kPathSegmentWord = 2;
constexpr uint16_t kTailOffsetWord = 4;
constexpr uint16_t kTailSegmentWord = 6;
// A first word of 0 is Exit. The launcher writes FFFFh before a start: no
// offset of a real request can be FFFFh, the request is 256 bytes long.
constexpr uint16_t kExit = 0x0000;
constexpr uint16_t kNothing = 0xFFFF;

// The request, in the menu program's conventional memory.
struct LaunchRequest {
  CountedString<79> programPath;  // bytes 0 to 79
  uint8_t unused1[128 - 80];
  CountedString<120> commandTail;  // bytes 128 to 248
  uint8_t unused2[7];
};
static_assert(sizeof(LaunchRequest) == 256);
static_assert(offsetof(LaunchRequest, commandTail) == 128);
constexpr uint16_t kTailFieldOffset = offsetof(LaunchRequest, commandTail);
constexpr uint8_t kPathCapacity = 79;
constexpr uint8_t kTailCapacity = 120;

// The launcher word, the menu's one argument in decimal.
namespace wordBit {
constexpr uint16_t kOpeningAllowed = 0x8000;  // the first start of a session
constexpr uint16_t kAssumeVga = 0x4000;       // --assume-vga
constexpr uint16_t kForceMono = 0x2000;       // --mono
constexpr uint16_t kErrorMask = 0x0FFF;       // the error number of the last run
}  // namespace wordBit

}  // namespace handover
