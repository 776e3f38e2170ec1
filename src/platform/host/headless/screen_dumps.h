#pragma once
// What the automation script writes to files: the picture shown, the planes
// as colour numbers, the text screen and the tones sounded. Each returns
// false with the reason in `error` when the file cannot be written.
#include <cstdint>
#include <string>

#include "platform/pc.h"

namespace platform {

// The picture the user sees (Vga::render) as an 8-bit RGB PNG.
bool writeShot(Pc& pc, const std::string& path, std::string& error);
// Video memory lines 0..767 as a binary PGM (P5, 640 x 768, maxval 15) of
// colour numbers: bit p of a pixel from plane p.
bool writeCanvas(Pc& pc, const std::string& path, std::string& error);
// The text screen's character and attribute bytes, from B800:0000 (B000:0000
// in mode 7), columns x rows x 2 of them.
bool writeTextScreen(Pc& pc, const std::string& path, std::string& error);
// A digest of what the user sees (FNV-1a, 64 bits): in graphics modes of
// the picture `writeShot` writes, in text modes of the characters and
// attributes `writeTextScreen` writes. Recordings check it with `expect`.
uint64_t screenDigest(Pc& pc);
// Its 16 lower-case hexadecimal digits.
std::string digestText(uint64_t digest);
// One tone a line: "divisor ticks".
bool writeSounds(Pc& pc, const std::string& path, std::string& error);

}  // namespace platform
