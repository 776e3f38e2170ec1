/*
 * Loads picture and font blocks into heap memory and releases them, keeping resourceBlocks and
 * blockAddress in step. The start-up and opening loaders read on from the file's current position,
 * so they must run in that order on one open file, while loadAboutResources opens its own and
 * seeks.
 */
#include "graphics/resource_file.h"

#include <array>

#include "data/program_start.h"
#include "graphics/resources.h"
#include "runtime/heap.h"
#include "runtime/status.h"

namespace graphics {
namespace {

// Where each loaded block lies in conventional memory, for releasing it.
std::array<machine::FarPtr, kResourceBlockCount> blockAddress{};

}  // namespace

uint16_t readResourceBlock(runtime::File& file, uint8_t k) {
  if (k >= kResourceBlockCount) return 0;
  // Reloading releases the old copy first, since its address is about to be overwritten.
  if (resourceBlocks[k] != nullptr) freeResourceBlock(k);
  machine::FarPtr at = runtime::heapAlloc(resourceBlockSizes[k]);
  if (at.isNull()) return 8;
  blockAddress[k] = at;
  resourceBlocks[k] = machine::farToHost(at);
  // After a failed read the block stays allocated and listed, so releasing it is left to the
  // caller.
  return runtime::blockRead(file, resourceBlocks[k], resourceBlockSizes[k]);
}

uint16_t loadStartupResources(runtime::File& file) {
  uint16_t error = 0;
  for (uint8_t k = 0; k < openingUpperBlock; ++k) error = readResourceBlock(file, k);
  return error;
}

uint16_t loadOpeningResources(runtime::File& file) {
  uint16_t error = readResourceBlock(file, openingUpperBlock);
  uint16_t second = readResourceBlock(file, openingLowerBlock);
  return second != 0 ? second : error;
}

bool loadAboutResources() {
  runtime::File file;
  runtime::assign(file, data::programDir.str() + "MV0192.OVL");
  uint16_t error = runtime::reset(file, 1, runtime::OpenMode::Read);
  if (error == 0) {
    error = runtime::seek(file, resourceBlockOffset(aboutBlock));
    if (error == 0) error = readResourceBlock(file, aboutBlock);
    if (error == 0) error = readResourceBlock(file, aboutSecondBlock);
    // The file is closed even after a failed seek or read, and the close error counts only if
    // nothing failed earlier.
    uint16_t closeError = runtime::close(file);
    if (error == 0) error = closeError;
  }
  lastError = error;
  if (error != 0) {
    freeResourceBlock(aboutBlock);
    freeResourceBlock(aboutSecondBlock);
  }
  return error == 0;
}

void freeResourceBlock(uint8_t k) {
  // The null test makes a second release, or one of a block never loaded, do nothing.
  if (k >= kResourceBlockCount || resourceBlocks[k] == nullptr) return;
  runtime::heapFree(blockAddress[k], resourceBlockSizes[k]);
  resourceBlocks[k] = nullptr;
  blockAddress[k] = {};
}

void freeAllResourceBlocks() {
  for (uint8_t k = 0; k < kResourceBlockCount; ++k) freeResourceBlock(k);
}

}  // namespace graphics
