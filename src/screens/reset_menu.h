#pragma once
// F7: empties one half of one menu in memory. The data file keeps the old
// entries until the next save, so a reload undoes the reset.
namespace screens {

// The dialog over the screen shown, with its zones in group 200.
void drawResetDialog();
// True when a half was cleared; the display is then left hidden for the
// caller. False on Escape, with the display shown.
bool resetPartOfMenu();

}  // namespace screens
