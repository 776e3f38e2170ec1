#pragma once
// Pictures composed over the faces they are drawn on, for looking at.
#include <cstdint>
#include <string>
#include <vector>

namespace resource {

// Writes one RGB PNG a place (and a few whole scenes) into outDir.
bool writePreviews(const std::vector<uint8_t>& file, const std::string& outDir, std::string& error);

}  // namespace resource
