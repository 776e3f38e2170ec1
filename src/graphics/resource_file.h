#pragma once
// Reading the blocks of the resource file into conventional memory, where the
// video BIOS can follow the font's far pointer, and releasing them.
#include <cstdint>

#include "runtime/files.h"

namespace graphics {

// Allocates block k, stores it in resourceBlocks and reads it from the file's
// current position. Returns the read's error number; a short read leaves the
// rest of the block as allocated.
uint16_t readResourceBlock(runtime::File& file, uint8_t k);
// Blocks 0 to 21, from the start of the file. Returns the last error number.
uint16_t loadStartupResources(runtime::File& file);
// Blocks 22 and 23, read on from where block 21 ended.
uint16_t loadOpeningResources(runtime::File& file);
// Opens the file, reads blocks 24 and 25 and closes it; true when every step
// succeeded (otherwise both blocks are released again).
bool loadAboutResources();
void freeResourceBlock(uint8_t k);
// Releases every loaded block (tests, and a start that is cut short).
void freeAllResourceBlocks();

}  // namespace graphics
