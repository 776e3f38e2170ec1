#include "resource_file.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/resource_layout.h"
#include "png_io.h"
#include "rle_codec.h"
#include "screen_font.h"

namespace resource {

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, resourceBlockCount> blockNames = {
    "screen-font",  "standard-pointer", "arrow-pointer",     "logo-upper",       "logo-lower",
    "menu-one",     "menu-two",         "option-grey-scale", "option-arrow",     "option-verify",
    "reset-dialog", "parking-upper",    "parking-lower",     "confirmation-box", "help-title",
    "button-enter", "button-escape",    "error-box",         "command-edit",     "command-tasks",
    "command-help", "command-exit",     "opening-upper",     "opening-lower",    "about",
    "about-second"};

bool readBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = path + ": cannot read";
    return false;
  }
  return true;
}

const uint8_t* blockData(const std::vector<uint8_t>& file, int k) {
  return file.data() + resourceBlockOffsets[k];
}

bool packFont(const std::string& dir, uint8_t* out, std::string& error) {
  ScreenFont font{};
  const std::string text = dir + "/" + blockStem(0) + ".txt";
  const std::string png = dir + "/" + blockStem(0) + ".png";
  if (fs::exists(text)) {
    if (!readFontText(text, font, error)) return false;
  } else {
    Picture sheet;
    if (!readIndexedPng(png, menuPalette, sheet, error)) return false;
    if (!sheetToFont(sheet, font, error)) {
      error = png + ": " + error;
      return false;
    }
  }
  std::copy(font.begin(), font.end(), out);
  return true;
}

bool packPicture(const std::string& dir, int k, uint8_t* out, std::string& error) {
  const std::string stem = dir + "/" + blockStem(k);
  const size_t size = resourceBlockSizes[k];
  std::vector<uint8_t> raw;
  const bool haveRaw = fs::exists(stem + ".raw");
  if (haveRaw) {
    if (!readBytes(stem + ".raw", raw, error)) return false;
    if (raw.size() != size) {
      error = stem + ".raw: " + std::to_string(raw.size()) + " bytes, the block has " +
              std::to_string(size);
      return false;
    }
  }
  if (!fs::exists(stem + ".png")) {
    if (!haveRaw) {
      error = stem + ".png: missing";
      return false;
    }
    std::copy(raw.begin(), raw.end(), out);
    return true;
  }
  Picture picture;
  if (!readIndexedPng(stem + ".png", paletteForBlock(k), picture, error)) return false;
  if (haveRaw) {
    std::string ignored;
    const auto held = decodeRleImage(raw.data(), raw.size(), ignored);
    if (held && *held == picture) {
      std::copy(raw.begin(), raw.end(), out);
      return true;
    }
  }
  const auto block = encodeRleImage(picture, size, error);
  if (!block) {
    error = "picture " + std::to_string(k) + " (" + blockStem(k) + ".png) does not fit: " + error;
    return false;
  }
  std::copy(block->begin(), block->end(), out);
  return true;
}

}  // namespace

std::string blockStem(int block) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d-%s", block, blockNames[block]);
  return buf;
}

bool readResourceFile(const std::string& path, std::vector<uint8_t>& file, std::string& error) {
  if (!readBytes(path, file, error)) return false;
  if (file.size() != resourceFileSize) {
    error = path + ": " + std::to_string(file.size()) + " bytes; a resource file has exactly " +
            std::to_string(resourceFileSize);
    return false;
  }
  return true;
}

bool writeFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes,
                        std::string& error) {
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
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
    if (!scan.problem.empty()) what += " (" + scan.problem + ")";
    std::snprintf(line, sizeof line, "%5d %7u %6u %6u %6u %6zu %5zu  %s\n", k,
                  unsigned(resourceBlockOffsets[k]), unsigned(resourceBlockSizes[k]),
                  unsigned(scan.width), unsigned(scan.height), scan.runsUsed, scan.runsRoom,
                  what.c_str());
    out += line;
  }
  return out;
}

bool packResources(const std::string& dir, std::vector<uint8_t>& file, std::string& error) {
  if (!fs::is_directory(dir)) {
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
  if (!fs::is_directory(dir)) {
    error = dir + ": cannot create the folder";
    return false;
  }
  ScreenFont font{};
  std::copy(blockData(file, 0), blockData(file, 0) + font.size(), font.begin());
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
      if (scanRleImage(data, size).canonical) {
        fs::remove(stem + ".raw", ec);
        continue;
      }
      problem = "its runs are not the plain coding of its picture";
    } else {
      fs::remove(stem + ".png", ec);
    }
    if (!writeFileReplacing(stem + ".raw", std::vector<uint8_t>(data, data + size), error)) {
      return false;
    }
    notes += "block " + std::to_string(k) + " kept as raw bytes: " + problem + "\n";
  }
  return true;
}

}  // namespace resource
