#pragma once
// Ctrl+F5: the picture the user sees, as a PNG in the user's pictures folder.
#include <string>

#include "platform/vga/vga.h"

namespace platform::sdl {

// The user's pictures folder: XDG_PICTURES_DIR from user-dirs.dirs (as
// xdg-user-dir reads it) when that folder exists, else ~/Pictures when it
// exists, else the working folder (".").
std::string picturesFolder();

// Writes the picture as an 8-bit RGB PNG. On failure says why in `error`.
bool writePicturePng(const std::string& path, const Picture& picture, std::string& error);

// Writes morvel-YYYYMMDD-HHMMSS.png (with -2, -3... rather than replacing a
// file) into `folder`; returns its path, or "" and the reason in `error`.
std::string saveScreenshot(const Picture& picture, const std::string& folder, std::string& error);

}  // namespace platform::sdl
