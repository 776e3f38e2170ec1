#pragma once
// Physical host keys (SDL scan codes, which name key positions) to the bytes a
// PC/AT enhanced keyboard sends in scan-code set 1, so that the host's layout
// does not move a key's code.
#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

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

// The keys of the main block that type a character on the PC's keyboard
// (letters, digits, punctuation, space), where the layout's text decides
// what they type.
bool typingKey(SDL_Scancode key);

// The PC key each host key stands for on the user's layout: a letter is the
// key labelled with it (on AZERTY the key labelled A is A, so that Alt-A
// chooses A's command), every other key is its position. A key whose
// position a letter took gets one that a letter left, so that no two host
// keys share a PC key. `keycodeOf` is the layout (SDL_GetKeyFromScancode).
using PcKeys = std::array<SDL_Scancode, SDL_NUM_SCANCODES>;
PcKeys pcKeysByLabel(const std::function<SDL_Keycode(SDL_Scancode)>& keycodeOf);

// The key transitions that type `character` (code page 437) as a PC user
// types a character the keyboard has no key for: Alt held while its number
// goes in on the keypad. Empty for 0.
std::vector<ScanBytes> altKeypadTransitions(uint8_t character);

}  // namespace platform::sdl
