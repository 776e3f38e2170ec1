#pragma once
// Running an entry: the program's file is resolved and checked, the questions
// are asked, and the request is handed over to the launcher, which runs the
// program once this one has ended.
#include <cstdint>

#include "common/counted_string.h"
#include "data/launch_request.h"

namespace application {

using data::LaunchRequest;

extern const CountedString<4> programExtensions[3];

void runEntry(uint8_t record);
void runShell();
bool resolveEntryFile(uint8_t record, LaunchRequest& request);
void exitProgram();
// The main screen's answer to a close request from the machine (the window's
// close button): Exit as Alt-X asks it; a forced close saves changed entries
// and ends without questions, or shows why the save failed and stays.
void answerCloseRequest();

}  // namespace application
