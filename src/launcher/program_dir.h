#pragma once
// The program directory: the folder of MV0192.EXE, MV0192.OVL, MORVEL.DOC
// and COMMAND.COM, where the menu keeps its data file and its settings.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/resource_layout.h"

namespace launcher {

extern const char* const kProgramFiles[4];  // what a per-user copy takes

// --home, else MORVEL_HOME, else the folder of the launcher when it holds
// MV0192.EXE (the staged build), else the installed one relative to it.
std::string locateProgramDir(const std::string& homeOption, const std::string& selfExe);

// The files the session needs; false with a message when one is missing or
// the resource file has the wrong size. MORVEL.DOC may be missing.
bool checkProgramDir(const std::string& dir, std::string& error);

bool isWritableDir(const std::string& dir);

// $XDG_DATA_HOME/morvel, else ~/.local/share/morvel.
std::string userDataDir();

// Makes or refreshes the per-user copy of an installed program directory.
// A program file is copied again when it no longer holds what the installed
// one does: its content is compared whenever the installed file or the copy
// has changed since the last start (the stamps in the copy's .installed
// file), and a copy that is a link counts as damaged. Every file is written
// new (made exclusively, never through a link) and renamed into place; the
// new files of starts that were killed are removed. The
// user's MORVEL.DAT and MORVEL.BAK are never touched, an installed
// directory without MORVEL.DOC is copied without it, and the Settings bytes
// of the user's MV0192.EXE are carried into a new executable.
bool refreshUserCopy(const std::string& installed, const std::string& user, std::string& error);

// The four Settings bytes behind the marker of an executable.
std::optional<std::vector<uint8_t>> readSettingsBytes(const std::string& exe);
bool writeSettingsBytes(const std::string& exe, const std::vector<uint8_t>& bytes);

}  // namespace launcher
