#pragma once
// The launcher's command line.
#include <string>
#include <vector>

namespace launcher {

struct Options {
  enum class Command {
    Session,
    Help,
    Version,
    Export,
    Import,
    Add,
    Scan
  } command = Command::Session;
  std::string home;         // --home DIR
  bool mono = false;        // --mono: launcher word bit 13
  bool assumeVga = false;   // --assume-vga: bit 14
  bool dryRun = false;      // --dry-run: one menu run, the plan printed, nothing run
  bool allowEmpty = false;  // --empty: an import may hold no entry
  bool raw = false;         // --raw: export and import the bytes, not UTF-8
  std::string file;         // entries export/import FILE; export to stdout when empty
  std::string console;      // --console MODE: window, terminal or none; empty: MORVEL_CONSOLE
  std::string record;       // --record FILE: the session recorded into FILE
  std::string replay;       // --replay FILE: a recording played in the window
  // entries add PATH [PARAMETERS...] and entries scan [DIR...]
  std::vector<std::string> paths;  // add: the program then its parameters; scan: the folders
  std::string menu;                // add --menu one|two
  std::string letter;              // add --letter X
  bool replace = false;            // add --replace: a used entry may be overwritten
  bool desktop = false;            // scan --desktop: the desktop's applications too
  bool write = false;              // scan --write: into MORVEL.DAT, not only shown
};

// False with a message in `error` for anything it does not know.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

extern const char* const kUsage;
extern const char* const kVersion;
// Why the screens say 1.92 while the package says kVersion.
extern const char* const kVersionNote;

}  // namespace launcher
