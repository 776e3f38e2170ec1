#pragma once
// The four options that survive from one run to the next. They are part of
// the program's initialised data and are written back into the executable
// file when they have changed.
#include <cstdint>

namespace data {

struct Settings {
  uint8_t mono = 0;         // grey-scale display
  uint8_t arrowMouse = 0;   // arrow-shaped pointer with its own range
  uint8_t verify = 1;       // ask before running an entry and before exiting
  uint8_t showOpening = 1;  // opening screen when the launcher allows it
};

extern Settings settings;

// The record as it lies in the executable (common/settings_layout.h).
extern const volatile uint8_t settingsRecord[11];

// The working copy is taken from the record at every start.
void loadSettings();
// Writes the working Settings into the executable when they differ from the
// record. Silent on failure: the program ends right after.
void saveSettings();
// Grey-scale summing on (1) or off (0), and the DAC converted now.
void setGreyScale(uint8_t on);

// The record's offset in the executable file, found from the program's own
// program headers; -1 when it cannot be told.
long settingsFileOffset();

}  // namespace data
