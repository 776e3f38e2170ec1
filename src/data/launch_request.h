#pragma once
// The LaunchRequest in the program's conventional memory and the hand-over
// area that names it for the launcher (common/handover_layout.h). Running an
// entry fills the request and writes the area; Exit writes 0 there.
#include "common/handover_layout.h"
#include "machine/cpu.h"

namespace data {

using handover::LaunchRequest;

// Where the request lies; set up by initLaunchRequest.
extern machine::FarPtr launchRequestAddress;

// Program start: the request's place on the heap.
void initLaunchRequest();
LaunchRequest& launchRequest();
// The two far pointers of the request into the hand-over area, or with
// `run` false the word 0 that means Exit.
void writeHandover(bool run);

}  // namespace data
