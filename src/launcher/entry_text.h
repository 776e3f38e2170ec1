#pragma once
// The menu entries as a text a person can read and edit: one line an entry,
//   one upper a | Word Processor | C:\USR\BIN\NANO | letter.txt
// the menu (one, two), the half (upper, lower), the key (a to u), then the
// name, the file and the parameters. A field with blanks at its ends, a "|"
// (before the last field) or a quote at its start is written in double
// quotes, "" standing for a quote and ^X for a control character (^^ for ^,
// and so ^~ for 1Eh).
// Blank lines and lines starting with # are comments. The text is UTF-8, the
// data file's code page 437 converted; the raw form keeps the file's bytes.
#include <string>
#include <string_view>

#include "data/entries.h"

namespace launcher {

// "one upper a" for record 1, "two lower u" for record 84.
std::string slotName(uint8_t record);

// All 84 entries, empty ones too, so that the text holds every significant
// byte of the data file's menu records.
enum class TextForm { Utf8, Raw };

std::string exportEntries(const data::EntryTable& table, TextForm form = TextForm::Utf8);

// What an import found: its entry lines, and the entries whose significant
// bytes it changed.
struct ImportCount {
  int lines = 0;
  int changed = 0;
};

// Fills records 1 to 84 of `table` from the text; an entry the text does not
// name becomes empty (its length bytes 0, the characters kept), record 85 is
// not touched. On a line that does not fit a record, returns false with the
// line number and the reason in `error`, and `table` is unchanged; so too
// on a character that code page 437 does not have (UTF-8 form).
bool importEntries(std::string_view text, data::EntryTable& table, std::string& error,
                   TextForm form = TextForm::Utf8, ImportCount* count = nullptr);

}  // namespace launcher
