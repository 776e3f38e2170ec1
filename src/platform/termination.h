#pragma once
// SIGTERM (a logout, a shutdown, `kill`) answered as a hang-up is: as a
// window closed twice, so that the program leaves its screens, saves
// changed entries and ends through its own exit instead of dying with
// unsaved edits. Should it still run a while later (a box nobody answers),
// or another SIGTERM come later (the same one twice at once is one), it
// ends as the signal would have ended it.
namespace platform {

class Pc;

// From now on SIGTERM reaches `pc` as a forced close at its next idle; the
// front-end's wait is woken for it. A SIGTERM the parent chose to ignore
// stays ignored.
void answerTerminationAsClose(Pc& pc);

// Called at every idle of the PC: turns a SIGTERM that came into the close.
void takeTermination(Pc& pc);

}  // namespace platform
