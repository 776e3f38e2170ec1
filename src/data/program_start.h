#pragma once
// What the program learns when it starts: the launcher's word from its
// command line and the directory of its own executable, where all its files
// lie. Start-up sets both; the layers above read them.
#include <cstdint>

#include "common/counted_string.h"

namespace data {

extern uint16_t launcherWord;
// With its trailing backslash, as "C:\MORVEL\".
extern CountedString<255> programDir;

// Program start: word 0, no directory.
void initProgramStart();

}  // namespace data
