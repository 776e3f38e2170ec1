#pragma once
// The desktop icon: the monitor of the opening picture, squared and scaled.
#include <cstdint>
#include <string>
#include <vector>

namespace resource {

// size x size RGBA pixels, row by row; the picture's paper is transparent.
// False, with the reason, when the resource file's opening picture holds no
// drawing to take.
bool drawIcon(const std::vector<uint8_t>& file, int size, std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace resource
