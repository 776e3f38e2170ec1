#pragma once
// The questions and error boxes around the data file: the data layer loads
// and saves and reports an error number; these ask before and show it after.
namespace application {

// F3: asks before dropping changes and reports a failed load. True when the
// caller must redraw the entries.
bool reloadEntries();
// Before running a program or exiting: offers to save. True when the caller
// may go on.
bool saveBeforeLeaving();

}  // namespace application
