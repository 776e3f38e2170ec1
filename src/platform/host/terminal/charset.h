#pragma once
// Whether the terminal takes UTF-8, and what to write where it does not.
// A UTF-8 locale says so; without one (a user with LANG unset) the terminal
// is asked: a two-byte character at the start of the line and a report of
// where the cursor went (column 2: one character, so UTF-8). A terminal
// that does not take it gets the screens in ASCII: text as text, pictures
// as coloured blanks.
#include <string>

namespace platform::term {

// LC_ALL, else LC_CTYPE, else LANG names a UTF-8 character set.
bool localeIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// The question, and what clears its trace from the line afterwards.
std::string utf8Query();
std::string utf8QueryCleanup();

// The terminal's answer in `bytes`: 1 it takes UTF-8, 0 it does not, -1 no
// answer (yet). Bytes before and after the answer (keys typed meanwhile)
// are left in `rest`.
int utf8Answer(const std::string& bytes, std::string& rest);

// What stands for a character where only ASCII can be written: itself, a
// line drawing's nearest of + - |, a space for blocks and shades, else '?'.
char32_t asciiOf(char32_t c);

}  // namespace platform::term
