/*
 * Defines the shared start-up values and resets both to empty.
 */
#include "data/program_start.h"

namespace data {

uint16_t launcherWord = 0;
CountedString<255> programDir;

void initProgramStart() {
  launcherWord = 0;
  programDir = CountedString<255>();
}

}  // namespace data
