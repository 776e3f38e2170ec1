#pragma once
// Run-length pictures as the resource file holds them: a big-endian width and
// height, then two-byte runs (colour in the high nibble, a 12-bit length),
// row by row; a row is complete once its runs reach the width.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture.h"

namespace resource {

inline constexpr uint16_t maxRunLength = 4095;

// What walking a block's runs the way the program draws them finds.
struct RleScan {
  uint16_t width = 0;
  uint16_t height = 0;
  size_t runsUsed = 0;     // runs up to the one that completes the last row
  size_t runsRoom = 0;     // runs the block has room for
  bool complete = false;   // the last row is complete within the block
  bool canonical = false;  // exactly what encodeRuns makes, zero bytes after
  std::string problem;     // why the block is not a drawable picture, if it is not
};

// Never reads past size bytes.
RleScan scanRleImage(const uint8_t* data, size_t size);

// Maximal runs of one colour, each row separately, split at maxRunLength.
std::vector<uint8_t> encodeRuns(const Picture& picture);
size_t runCount(const Picture& picture);

// Header and runs, padded with zero bytes to blockSize; nullopt when the runs
// do not fit (error then names the run count and the room).
std::optional<std::vector<uint8_t>> encodeRleImage(const Picture& picture, size_t blockSize,
                                                   std::string& error);

// The pixels a block's runs paint inside width x height; pixels beyond a run
// that overshoots the width are dropped. nullopt, with the reason, when the
// block is not a complete picture or is too large to hold in memory.
std::optional<Picture> decodeRleImage(const uint8_t* data, size_t size, std::string& error);

}  // namespace resource
