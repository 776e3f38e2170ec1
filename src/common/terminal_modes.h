#pragma once
// The modes the terminal front-end sets in the user's terminal, and the one
// sequence that gives all of them back: the front-end writes it when it
// leaves, and the launcher writes it again when the menu died without.
namespace terminal_modes {

// xterm's "Meta sends Escape" and "Alt sends Escape" (1036, 1039) are saved
// first, so that Alt+letter arrives as ESC and the letter rather than as a
// character of Latin-1 in UTF-8, and the user's own choice comes back.
inline constexpr char kSaveMeta[] = "\033[?1036;1039s\033[?1036;1039h";

// Mouse reporting off (all kinds), focus reports off, the kitty keyboard
// flags popped, Meta and Alt as they were, wrapping, colours and the cursor
// back, the normal screen.
inline constexpr char kReset[] =
    "\033[?1003l\033[?1002l\033[?1000l\033[?1006l\033[?1016l\033[?1004l"
    "\033[<u\033[?1036;1039r\033[?7h\033[0m\033[?25h\033[?1049l";

}  // namespace terminal_modes
