#pragma once
// Running an entry: the program's file is resolved and checked, the questions
// are asked, and the request is handed over to the launcher, which runs the
// program once this one has ended.
#include <cstdint>

#include "common/counted_string.h"
#include "platform/regs.h"

namespace control {

// The request as it lies in conventional memory, where the launcher reads it
// through the two far pointers of the hand-over area.
struct LaunchRequest {
  CountedString<79> programPath;  // bytes 0 to 79
  uint8_t unused1[128 - 80];
  CountedString<120> commandTail;  // bytes 128 to 248
  uint8_t unused2[7];
};
static_assert(sizeof(LaunchRequest) == 256);

extern const CountedString<4> programExtensions[3];
// Where the request lies; set up by initLaunch.
extern platform::FarPtr launchRequestAddress;

void initLaunch();
LaunchRequest& launchRequest();
void runEntry(uint8_t record);
void runShell();
bool resolveEntryFile(uint8_t record, LaunchRequest& request);
bool fileExists(const CountedString<255>& path);
void exitProgram();

}  // namespace control
