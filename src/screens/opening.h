#pragma once
// The opening screen, shown at start-up when the launcher allows it.
namespace screens {

void showOpeningScreen();

}  // namespace screens
