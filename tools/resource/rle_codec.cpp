/*
 * Checks, writes and reads run-length pictures held in blocks of a given size. scanRleImage walks
 * the runs once without painting; its problem text and count of used runs steer decodeRleImage,
 * which paints only after the scan has found every row complete. In the other direction encodeRuns
 * turns pixels into runs and encodeRleImage adds the header and zero padding. The scan's canonical
 * test mirrors the splitting rule in encodeRuns, so a change to one needs the same change to the
 * other.
 */
#include "rle_codec.h"

#include <algorithm>

namespace resource {

namespace {

uint16_t readWord(const uint8_t* p) {
  return uint16_t(p[0] << 8 | p[1]);
}

}  // namespace

RleScan scanRleImage(const uint8_t* data, size_t size) {
  RleScan scan;
  if (size < 4) {
    scan.problem = "block shorter than a picture header";
    return scan;
  }
  scan.width = readWord(data);
  scan.height = readWord(data + 2);
  // An odd last byte holds no run: 9 bytes give (9 - 4) / 2 = 2 runs.
  scan.runsRoom = (size - 4) / 2;
  if (scan.width == 0 || scan.height == 0) {
    scan.problem = "width or height is 0";
    return scan;
  }
  uint32_t column = 0;
  uint32_t row = 0;
  bool canonical = true;
  // 0xFF cannot equal a 4-bit colour, so it stands for no previous run in this row.
  uint8_t lastColour = 0xFF;
  uint16_t lastLength = 0;
  size_t at = 4;
  while (at + 2 <= size) {
    const uint8_t colour = data[at] >> 4;
    const uint16_t length = uint16_t((data[at] & 0x0F) << 8 | data[at + 1]);
    at += 2;
    ++scan.runsUsed;
    // A run that splits off a longer one of the same colour is still canonical.
    const bool continues = column > 0 && colour == lastColour;
    // encodeRuns writes 5000 equal pixels as 4095 and 905, so a second run of the same colour is
    // canonical only after a full 4095; 905 then 4095 is not.
    if (length == 0 || (continues && lastLength != maxRunLength)) canonical = false;
    lastColour = colour;
    lastLength = length;
    column += length;
    if (column > scan.width) canonical = false;
    if (column >= scan.width) {
      column = 0;
      lastColour = 0xFF;
      if (row == uint32_t(scan.height) - 1) {
        scan.complete = true;
        break;
      }
      ++row;
    }
  }
  if (!scan.complete) {
    scan.problem = "runs end before the last row is complete";
    return scan;
  }
  scan.canonical =
      canonical && std::all_of(data + at, data + size, [](uint8_t b) { return b == 0; });
  return scan;
}

std::vector<uint8_t> encodeRuns(const Picture& picture) {
  std::vector<uint8_t> runs;
  auto emit = [&runs](uint8_t colour, uint32_t length) {
    while (length > 0) {
      // Colour 3 for 300 pixels (0x12C) becomes the bytes 0x31 0x2C.
      const uint16_t n = uint16_t(std::min<uint32_t>(length, maxRunLength));
      runs.push_back(uint8_t(colour << 4 | n >> 8));
      runs.push_back(uint8_t(n & 0xFF));
      length -= n;
    }
  };
  for (int y = 0; y < picture.height; ++y) {
    int x = 0;
    while (x < picture.width) {
      const uint8_t colour = picture.at(x, y) & 0x0F;
      int end = x + 1;
      while (end < picture.width && (picture.at(end, y) & 0x0F) == colour) ++end;
      emit(colour, uint32_t(end - x));
      x = end;
    }
  }
  return runs;
}

size_t runCount(const Picture& picture) {
  return encodeRuns(picture).size() / 2;
}

std::optional<std::vector<uint8_t>> encodeRleImage(const Picture& picture, size_t blockSize,
                                                   std::string& error) {
  if (picture.width == 0 || picture.height == 0) {
    error = "the picture is empty";
    return std::nullopt;
  }
  const std::vector<uint8_t> runs = encodeRuns(picture);
  // A block under 4 bytes gets room 0, and a picture with pixels needs at least one run, so the
  // header writes below are reached only with 4 bytes to hold them.
  const size_t room = blockSize >= 4 ? (blockSize - 4) / 2 : 0;
  if (runs.size() / 2 > room) {
    error = std::to_string(picture.width) + " x " + std::to_string(picture.height) +
            " picture needs " + std::to_string(runs.size() / 2) + " runs, its block has room for " +
            std::to_string(room);
    return std::nullopt;
  }
  std::vector<uint8_t> block(blockSize, 0);
  block[0] = uint8_t(picture.width >> 8);
  block[1] = uint8_t(picture.width);
  block[2] = uint8_t(picture.height >> 8);
  block[3] = uint8_t(picture.height);
  std::copy(runs.begin(), runs.end(), block.begin() + 4);
  return block;
}

std::optional<Picture> decodeRleImage(const uint8_t* data, size_t size, std::string& error) {
  const RleScan scan = scanRleImage(data, size);
  if (!scan.problem.empty()) {
    error = scan.problem;
    return std::nullopt;
  }
  // Tested before the Picture is made, because the two header words can claim up to 65535 x 65535
  // pixels.
  if (size_t(scan.width) * scan.height > maxPicturePixels) {
    error = std::to_string(scan.width) + " x " + std::to_string(scan.height) +
            " is larger than the drawing area";
    return std::nullopt;
  }
  Picture picture(scan.width, scan.height);
  uint32_t column = 0;
  uint32_t row = 0;
  for (size_t k = 0; k < scan.runsUsed; ++k) {
    const uint8_t* run = data + 4 + 2 * k;
    const uint8_t colour = run[0] >> 4;
    const uint32_t length = uint32_t((run[0] & 0x0F) << 8 | run[1]);
    // Only the painting is clipped; column takes the full length below, so rows end at the same
    // runs as in the scan.
    const uint32_t end = std::min<uint32_t>(column + length, scan.width);
    for (uint32_t x = column; x < end; ++x) picture.at(int(x), int(row)) = colour;
    column += length;
    if (column >= scan.width) {
      column = 0;
      ++row;
    }
  }
  return picture;
}

}  // namespace resource
