/*
 * Converts between the resource file, one run of bytes with each block at a fixed offset, and a
 * folder of PNG files that can be edited. Unpacking writes a PNG for the font and for each picture
 * that decodes, and adds the raw bytes where the PNG alone would not bring the block back. Packing
 * goes the other way, with raw bytes used only while they still agree with the PNG or stand alone.
 * Both directions find their files through blockStem and their limits in pictureRooms, so they
 * must change together.
 */
#include "resource_file.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/resource_layout.h"
#include "file_bytes.h"
#include "picture_rooms.h"
#include "png_io.h"
#include "rle_codec.h"
#include "screen_font.h"

namespace resource {

namespace {

namespace fs = std::filesystem;

// Indexed by block number. The names are part of the file names in an unpacked folder, so after a
// change here pack no longer finds the files of older folders.
constexpr std::array<const char*, resourceBlockCount> blockNames = {
    "screen-font",  "standard-pointer", "arrow-pointer",     "logo-upper",       "logo-lower",
    "menu-one",     "menu-two",         "option-grey-scale", "option-arrow",     "option-verify",
    "reset-dialog", "parking-upper",    "parking-lower",     "confirmation-box", "help-title",
    "button-enter", "button-escape",    "error-box",         "command-edit",     "command-tasks",
    "command-help", "command-exit",     "opening-upper",     "opening-lower",    "about",
    "about-second"};

// Does not check the length: callers must hold a file of resourceFileSize bytes.
const uint8_t* blockData(const std::vector<uint8_t>& file, int k) {
  return file.data() + resourceBlockOffsets[k];
}

bool packFont(const std::string& dir, uint8_t* out, std::string& error) {
  const std::string text = dir + "/" + blockStem(0) + ".txt";
  const std::string png = dir + "/" + blockStem(0) + ".png";
  const bool haveText = pathExists(text);
  const bool havePng = pathExists(png);
  ScreenFont fromText{};
  ScreenFont fromSheet{};
  if (haveText && !readFontText(text, fromText, error)) return false;
  // With neither file there the sheet is still tried, so that its read error is what the user
  // sees.
  if (havePng || !haveText) {
    Picture sheet;
    if (!readIndexedPng(png, menuPalette, sheet, error)) return false;
    if (!sheetToFont(sheet, fromSheet, error)) {
      error = png + ": " + error;
      return false;
    }
  }
  // Which of the two was edited last cannot be told for sure from the
  // folder, so two different fonts are refused rather than one dropped.
  if (haveText && havePng && fromText != fromSheet) {
    error = text + " and " + png +
            " hold different fonts: keep the one you edited and remove the other";
    return false;
  }
  // When both exist they are equal by now, so either would do.
  const ScreenFont& font = haveText ? fromText : fromSheet;
  std::copy(font.begin(), font.end(), out);
  return true;
}

// A block can come from a .raw file, a .png file or both. Raw alone is copied as it is; a PNG
// alone is encoded; with both, the raw bytes win only if they decode to exactly the PNG's picture,
// so an edited PNG replaces them.
bool packPicture(const std::string& dir, int k, uint8_t* out, std::string& error) {
  const std::string stem = dir + "/" + blockStem(k);
  const size_t size = resourceBlockSizes[k];
  std::vector<uint8_t> raw;
  const bool haveRaw = pathExists(stem + ".raw");
  if (haveRaw) {
    if (!readFileBytes(stem + ".raw", size, raw, error)) return false;
    // Checked even when a PNG is there too, so a raw file of the wrong length stops the pack.
    if (raw.size() != size) {
      error =
          stem + ".raw: " +
          (raw.size() > size ? "more than " + std::to_string(size) : std::to_string(raw.size())) +
          " bytes, the block has " + std::to_string(size);
      return false;
    }
  }
  if (!pathExists(stem + ".png")) {
    if (!haveRaw) {
      error = stem + ".png: missing";
      return false;
    }
    // Copied without decoding, so that a block whose bytes are no valid picture can still be
    // packed unchanged.
    std::copy(raw.begin(), raw.end(), out);
    return true;
  }
  Picture picture;
  if (!readIndexedPng(stem + ".png", paletteForBlock(k), picture, error)) return false;
  if (haveRaw) {
    std::string ignored;
    const auto held = decodeRleImage(raw.data(), raw.size(), ignored);
    // The same picture can be coded in different runs, and taking the raw bytes keeps the block's
    // own. A raw block that does not decode leaves held empty, and the PNG is encoded instead.
    if (held && *held == picture) {
      std::copy(raw.begin(), raw.end(), out);
      return true;
    }
  }
  // A block kept raw goes back as it came; what is drawn anew must fit.
  const PictureRoom room = pictureRooms[size_t(k)];
  if (picture.width > room.width || picture.height > room.height) {
    error = "picture " + std::to_string(k) + " (" + blockStem(k) + ".png) is " +
            std::to_string(picture.width) + " x " + std::to_string(picture.height) +
            "; its room is " + std::to_string(room.width) + " x " + std::to_string(room.height);
    return false;
  }
  const auto block = encodeRleImage(picture, size, error);
  if (!block) {
    error = "picture " + std::to_string(k) + " (" + blockStem(k) + ".png) does not fit: " + error;
    return false;
  }
  // packResources has zeroed the file, so bytes of the block that this does not reach stay 0.
  std::copy(block->begin(), block->end(), out);
  return true;
}

}  // namespace

// Block 3 gives "03-logo-upper". The number must be from 0 to resourceBlockCount - 1, as it
// indexes blockNames unchecked; the longest result, 20 characters, fits buf easily.
std::string blockStem(int block) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d-%s", block, blockNames[block]);
  return buf;
}

bool readResourceFile(const std::string& path, std::vector<uint8_t>& file, std::string& error) {
  if (!readFileBytes(path, resourceFileSize, file, error)) return false;
  if (file.size() != resourceFileSize) {
    // Of a longer file only "more than" the limit is reported, not a length.
    const std::string length = file.size() > resourceFileSize
                                   ? "more than " + std::to_string(resourceFileSize)
                                   : std::to_string(file.size());
    error = path + ": " + length + " bytes; a resource file has exactly " +
            std::to_string(resourceFileSize);
    return false;
  }
  return true;
}

// Writes beside the target and renames over it, so a failed write leaves the old file whole.
// Unpack uses it for raw blocks and the pack command for the finished file.
bool writeFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes,
                        std::string& error) {
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // One test for opening, writing and flushing, since a stream that failed earlier stays failed.
    // The braces around it close the file before it is renamed.
    if (!out.flush()) {
      error = "cannot write " + temp;
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    error = "cannot replace " + path + ": " + ec.message();
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// Expects a file of the full length, as readResourceFile delivers it. The room column counts runs;
// it is not the width and height of pictureRooms.
std::string listResources(const std::vector<uint8_t>& file) {
  std::string out = "block  offset   size  width height   runs  room  contents\n";
  char line[160];
  for (int k = 0; k < resourceBlockCount; ++k) {
    if (k == screenFontBlock) {
      std::snprintf(line, sizeof line, "%5d %7u %6u %6d %6d %6s %5s  %s\n", k,
                    unsigned(resourceBlockOffsets[k]), unsigned(resourceBlockSizes[k]), 8,
                    glyphHeight, "-", "-", "screen font, 256 glyphs");
      out += line;
      continue;
    }
    const RleScan scan = scanRleImage(blockData(file, k), resourceBlockSizes[k]);
    std::string what = blockNames[k];
    // A damaged block still gets its row, with the problem behind its name.
    if (!scan.problem.empty()) what += " (" + scan.problem + ")";
    std::snprintf(line, sizeof line, "%5d %7u %6u %6u %6u %6zu %5zu  %s\n", k,
                  unsigned(resourceBlockOffsets[k]), unsigned(resourceBlockSizes[k]),
                  unsigned(scan.width), unsigned(scan.height), scan.runsUsed, scan.runsRoom,
                  what.c_str());
    out += line;
  }
  return out;
}

// Goes on after a failure and gathers the problems of all blocks, one a line, so that a folder can
// be put right in one go. After false, file is only partly filled and must not be written.
bool packResources(const std::string& dir, std::vector<uint8_t>& file, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    error = dir + ": not a folder";
    return false;
  }
  file.assign(resourceFileSize, 0);
  std::string problems;
  std::string why;
  if (!packFont(dir, file.data(), why)) problems += why + "\n";
  for (int k = firstPictureBlock; k < resourceBlockCount; ++k) {
    if (!packPicture(dir, k, file.data() + resourceBlockOffsets[k], why)) problems += why + "\n";
  }
  if (!problems.empty()) {
    // Drops the last line break, as the caller's message ends with its own.
    problems.pop_back();
    error = problems;
    return false;
  }
  return true;
}

bool unpackResources(const std::vector<uint8_t>& file, const std::string& dir, std::string& notes,
                     std::string& error) {
  if (file.size() != resourceFileSize) {
    error = "a resource file has exactly " + std::to_string(resourceFileSize) + " bytes";
    return false;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    error = dir + ": cannot create the folder";
    return false;
  }
  ScreenFont font{};
  std::copy(blockData(file, 0), blockData(file, 0) + font.size(), font.begin());
  // Only the sheet is written. A font text already in the folder stays, and packFont then wants
  // the two to agree.
  if (!writeIndexedPng(dir + "/" + blockStem(0) + ".png", fontToSheet(font), menuPalette, error)) {
    return false;
  }
  for (int k = firstPictureBlock; k < resourceBlockCount; ++k) {
    const uint8_t* data = blockData(file, k);
    const size_t size = resourceBlockSizes[k];
    const std::string stem = dir + "/" + blockStem(k);
    std::string problem;
    const auto picture = decodeRleImage(data, size, problem);
    if (picture) {
      if (!writeIndexedPng(stem + ".png", *picture, paletteForBlock(k), error)) return false;
      // Pack takes a picture beyond its room only from the raw bytes it matches.
      const PictureRoom room = pictureRooms[size_t(k)];
      const bool fits = picture->width <= room.width && picture->height <= room.height;
      // Canonical runs within the room need no raw copy: packing the PNG brings back the same
      // block.
      if (fits && scanRleImage(data, size).canonical) {
        // Clears away what an earlier unpack into this folder left. packPicture would still check
        // an old raw file's length, and take its runs if the picture matched.
        fs::remove(stem + ".raw", ec);
        continue;
      }
      // Being too large is named first, even when the runs are unusual as well.
      problem = fits ? "its runs are not the plain coding of its picture"
                     : std::to_string(picture->width) + " x " + std::to_string(picture->height) +
                           " is larger than its room, " + std::to_string(room.width) + " x " +
                           std::to_string(room.height);
    } else {
      // An old PNG left here would be packed in place of the raw bytes, as they do not decode to
      // match it.
      fs::remove(stem + ".png", ec);
    }
    if (!writeFileReplacing(stem + ".raw", std::vector<uint8_t>(data, data + size), error)) {
      return false;
    }
    // A note, not a failure: the block is complete on disk, and the unpack command prints these
    // lines to stdout.
    notes += "block " + std::to_string(k) + " kept as raw bytes: " + problem + "\n";
  }
  return true;
}

}  // namespace resource
