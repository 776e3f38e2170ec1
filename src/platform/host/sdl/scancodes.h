#pragma once
// Physical host keys (SDL scan codes, which name key positions) to the bytes a
// PC/AT enhanced keyboard sends in scan-code set 1, so that the host's layout
// does not move a key's code.
#include <SDL_scancode.h>

#include <cstdint>

namespace platform::sdl {

// The bytes of one make or break, in the order the keyboard sends them.
struct ScanBytes {
  uint8_t count = 0;
  uint8_t bytes[6] = {};
  friend bool operator==(const ScanBytes&, const ScanBytes&) = default;
};

// The make bytes of a key; count 0 for a key the PC keyboard does not have.
ScanBytes set1Make(SDL_Scancode key);
// The break bytes: each code byte with bit 7 set, the E0 prefix kept. Pause
// has no break (count 0), as on the real keyboard.
ScanBytes set1Break(SDL_Scancode key);

}  // namespace platform::sdl
