#pragma once
// The questions and error boxes around the data file: the data layer loads
// and saves and reports an error number; these ask before and show it after.
#include "common/counted_string.h"

namespace application {

// F3: asks before dropping changes and reports a failed load. True when the
// caller must redraw the entries.
bool reloadEntries();
// Before running a program or exiting: offers to save. True when the caller
// may go on.
bool saveBeforeLeaving();

// Saves; when another program saved the data file since this one loaded it,
// asks first whether to replace that save, which then stays as MORVEL.BAK.
// No keeps the other's file and this table's changes, and sets `declined`.
// False on a failure (lastError) or a No.
bool saveEntriesAsking(bool& declined);
// F2: as above; true also after a No, which leaves nothing to report.
bool saveEntriesOnKey();
// A leave that no one is there to answer (the window closed twice, a hang-
// up): saves the changes, or, when another program saved the data file
// meanwhile, writes them beside it, named by `beside`, and keeps the other's.
// False when neither could be written (lastError).
bool saveEntriesUnasked(CountedString<12>& beside);

}  // namespace application
