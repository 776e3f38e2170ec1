#pragma once
// Entries made from what is on the machine: one program named by the user
// (`entries add`), or all that the folders and the desktop's application
// entries hold (`entries scan`), placed in the free entries of the menus.
#include <cstdint>
#include <string>
#include <vector>

#include "data/entries.h"
#include "platform/dos/dos_fs.h"

namespace launcher {

// One entry to be, its texts already in code page 437.
struct Proposal {
  std::string name;       // at most 20 characters
  std::string program;    // the DOS path
  std::string parameter;  // at most 30 characters
  std::string from;       // the host file it was made from (UTF-8)
  std::string note;       // what else the user should know: the media, the choice made
};

// "Word_proc" -> "Word_proc", "EDIT" -> "Edit", "my game" -> "My Game".
std::string titleCase(const std::string& word);

// Chooses the program to start in a DOS program folder named `folder` from
// the names of its .EXE, .COM and .BAT files (DOS names, upper case):
// the only one; else, leaving out installers, set-up programs, drivers and
// utilities unless they are all there is, the only one left, the one named
// like the folder, the usual start names, the only .EXE. Empty when none.
std::string chooseStartProgram(const std::string& folder, const std::vector<std::string>& names);

// An entry for one host file: a Linux program or script, a DOS program or a
// desktop entry (.desktop), or a folder holding a DOS program. `parameters`
// are the program's arguments as the user gave them. False with the reason.
bool proposeFile(const std::string& hostPath, const std::vector<std::string>& parameters,
                 const platform::DosFileSystem& fs, Proposal& out, std::string& error);

struct ScanResult {
  std::vector<Proposal> found;
  std::vector<std::string> passedOver;  // "FILE: why", things that looked like programs
};

// The Linux programs in `dir` itself and one entry for each DOS program
// folder in or below it (archives are not unpacked).
void scanFolder(const std::string& dir, const platform::DosFileSystem& fs, ScanResult& result);

// Where desktop entries are read: the user's folder first, so that its
// entries hide the system's of the same name.
struct DesktopPlaces {
  std::vector<std::string> folders;   // .../applications
  std::vector<std::string> desktops;  // XDG_CURRENT_DESKTOP, upper case
};
DesktopPlaces desktopPlacesFromEnvironment();

// The applications of the desktop entries that a menu of this desktop shows.
void scanDesktop(const DesktopPlaces& places, const platform::DosFileSystem& fs,
                 ScanResult& result);

// Where the proposals go: into the empty entries, in the order of the
// records (Menu One's upper half first), leaving out those that the table
// or an earlier proposal already hold (`known`). Returns the records used,
// one a proposal placed; `leftOut` gets those with no free place.
struct Placing {
  std::vector<Proposal> placed, known, leftOut;
  std::vector<uint8_t> records;  // of the placed ones
};
Placing placeProposals(data::EntryTable& table, const std::vector<Proposal>& found);

// The record of `--menu one|two --letter X`: a to u the upper half, A to U
// the lower (as Shift chooses it). False with the reason.
bool recordOfSlot(const std::string& menu, const std::string& letter, uint8_t& record,
                  std::string& error);

}  // namespace launcher
