#pragma once
// Indexed-colour PNG files of at most 16 colours, and RGB ones for previews.
#include <cstdint>
#include <string>
#include <vector>

#include "palettes.h"
#include "picture.h"

namespace resource {

// Refuses anything but an indexed PNG whose palette entries are the first
// entries of expected (16 at most) and whose pixels stay within them.
bool readIndexedPng(const std::string& path, const Palette& expected, Picture& picture,
                    std::string& error);
bool writeIndexedPng(const std::string& path, const Picture& picture, const Palette& palette,
                     std::string& error);
bool writeRgbPng(const std::string& path, const Picture& picture, const Palette& palette,
                 std::string& error);
// width x height RGBA pixels, row by row.
bool writeRgbaPng(const std::string& path, uint32_t width, uint32_t height,
                  std::vector<uint8_t> rgba, std::string& error);

}  // namespace resource
