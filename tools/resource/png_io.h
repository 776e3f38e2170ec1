#pragma once
// Indexed-colour PNG files of at most 16 colours, and RGB ones for previews.
#include <cstdint>
#include <string>
#include <vector>

#include "palettes.h"
#include "picture.h"

namespace resource {

// Refuses anything but an indexed PNG whose pixels use only colours of
// expected. A palette entry stands for the colour number it holds in
// expected: its own position when that matches, else the one position of its
// colour (colours that expected holds twice must stay at one of their places).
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
