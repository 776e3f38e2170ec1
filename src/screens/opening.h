#pragma once
// The opening screen, shown at start-up when the launcher allows it. The
// caller loads blocks 22 and 23, sets openingPalette, and releases the blocks
// afterwards.
namespace screens {

// Draws the opening picture over a hidden display, shows it and waits for a
// key or the left button; the key is discarded.
void showOpeningScreen();

}  // namespace screens
