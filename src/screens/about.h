#pragma once
// The About screen (F9): two large pictures read from the resource file for
// each showing, and the hidden question behind Ctrl+Enter that switches the
// opening screen on or off.
namespace screens {

// True when the About screen was shown (the caller then redraws its screen);
// false when its pictures could not be loaded: the caller tells the user.
bool showAbout();
// Shows the About screen until a key or the left button and releases blocks
// 24 and 25; leaves the display hidden and the zone table empty.
void drawAboutScreen();
// Reads the keystroke that closed the About screen; for Ctrl+Enter (0Ah) asks
// "Show Opening Screen ?" and sets Settings.showOpening from the answer.
void askOpeningScreen();

}  // namespace screens
