#pragma once
// The keys that switch the persistent options while the program runs. Each
// inverts its Settings byte and applies it at once; the caller redraws what
// shows the option. The new values reach the executable at shut-down.
namespace application {

// Alt-M: grey-scale display. True when graphics mode was set up anew and the
// caller must redraw its whole screen (switching grey-scale off).
bool toggleMono();
// Alt-A: the arrow pointer, with its own range, in the view shown.
void toggleArrowMouse();
// Alt-P: the questions before running and exiting.
void toggleVerify();

}  // namespace application
