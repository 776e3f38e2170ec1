#pragma once
// Running an entry: the program's file is resolved and checked, the questions
// are asked, and the request is handed over to the launcher, which runs the
// program once this one has ended.
#include <cstdint>

#include "common/counted_string.h"
#include "common/handover_layout.h"
#include "platform/regs.h"

namespace application {

// The request as it lies in conventional memory, where the launcher reads it
// through the two far pointers of the hand-over area.
using handover::LaunchRequest;

extern const CountedString<4> programExtensions[3];
// Where the request lies; set up by initLaunch.
extern platform::FarPtr launchRequestAddress;

void initLaunch();
LaunchRequest& launchRequest();
void runEntry(uint8_t record);
void runShell();
bool resolveEntryFile(uint8_t record, LaunchRequest& request);
void exitProgram();

}  // namespace application
