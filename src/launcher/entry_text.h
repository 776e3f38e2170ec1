#pragma once
// The menu entries as a text a person can read and edit: one line an entry,
//   one upper a | Word Processor | C:\USR\BIN\NANO | letter.txt
// the menu (one, two), the half (upper, lower), the key (a to u), then the
// name, the file and the parameters. A field with blanks at its ends, a "|"
// (before the last field) or a quote at its start is written in double
// quotes, "" standing for a quote and ^X for a control character (^^ for ^).
// Blank lines and lines starting with # are comments.
#include <string>
#include <string_view>

#include "data/entries.h"

namespace launcher {

// "one upper a" for record 1, "two lower u" for record 84.
std::string slotName(uint8_t record);

// All 84 entries, empty ones too, so that the text holds every significant
// byte of the data file's menu records.
std::string exportEntries(const data::EntryTable& table);

// Fills records 1 to 84 of `table` from the text; an entry the text does not
// name becomes empty (its length bytes 0, the characters kept), record 85 is
// not touched. On a line that does not fit a record, returns false with the
// line number and the reason in `error`, and `table` is unchanged.
bool importEntries(std::string_view text, data::EntryTable& table, std::string& error);

}  // namespace launcher
