#pragma once
// Key names of the automation script and the set-1 scan codes an enhanced
// keyboard sends for them. One transition (make or break) of one key is one
// hardware event; a grey key's event carries its E0 prefix.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using ScanBytes = std::vector<uint8_t>;

// One key transition of a named key ("a", "f1", "pgdn", "lshift", ...).
// Names are case-insensitive. False, with the reason in `error`, for an
// unknown name.
bool keyTransition(const std::string& name, bool down, ScanBytes& out, std::string& error);

// Press and release of "shift+ctrl+x" and the like: the modifiers go down in
// order, the key goes down and up, the modifiers come up in reverse order.
bool keyStroke(const std::string& keyText, std::vector<ScanBytes>& out, std::string& error);

// The events that type `text` on a US keyboard, Shift held around each
// character that needs it: printable ASCII and tab, and (from UTF-8) the
// characters of code page 437 beyond ASCII, typed with Alt and the keypad.
bool typedText(const std::string& text, std::vector<ScanBytes>& out, std::string& error);

// The script's name of the key one transition belongs to ("a", "up",
// "lshift", ...), and in `down` whether it is a make; "" for bytes no named
// key sends.
std::string keyNameOf(const ScanBytes& bytes, bool& down);

// The character the US layout gives the key of make code `make` (no E0
// prefix), with Shift held or not: 0 where it gives none.
uint8_t usCharacter(uint8_t make, bool shifted);

}  // namespace platform
