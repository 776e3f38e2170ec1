#pragma once
// The two tasks that take the picture away until the user presses a key or
// the left button: the blank screen (F6) and the DOS screen of start-up (F5).
namespace screens {

// Until a keystroke waits or the left button is down, then until the left
// button is up. Nothing else ends it: not the right button, not movement,
// not time. The keystroke stays waiting for the caller.
void waitForUser();

// F6: the display dark until the user acts; the screen comes back unchanged.
void blankScreen();
// F5: the text screen saved at start-up until the user acts; graphics mode is
// then set up again with the display hidden and no zones. Always true: the
// caller draws its screen again.
bool viewOsScreen();

}  // namespace screens
