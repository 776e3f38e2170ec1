/*
 * Finds the folder for pictures and writes a picture there as a PNG under a name made from the
 * local time. saveScreenshot first creates an empty file to reserve the name, then has
 * writePicturePng open that path again and fill it. Failures come back as a message in `error`,
 * and a failed save removes the file it reserved.
 */
#include "platform/host/sdl/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

namespace platform::sdl {

namespace {

// stat follows symbolic links, so a link to a folder counts as one.
bool isFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A variable that is set but empty counts as unset.
std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

// XDG_PICTURES_DIR="$HOME/Pictures" from user-dirs.dirs, with $HOME expanded.
std::string xdgPicturesDir(const std::string& home) {
  std::string config = envOr("XDG_CONFIG_HOME", home.empty() ? "" : home + "/.config");
  if (config.empty()) return "";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    // The key must start the line, so commented-out entries do not match; the first match is used.
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // Only a leading $HOME is expanded; cutting its five characters leaves "/Pictures" to follow
    // the home folder.
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    return value;
  }
  return "";
}

}  // namespace

std::string picturesFolder() {
  std::string home = envOr("HOME", "");
  std::string xdg = xdgPicturesDir(home);
  if (isFolder(xdg)) return xdg;
  if (!home.empty() && isFolder(home + "/Pictures")) return home + "/Pictures";
  return ".";
}

bool writePicturePng(const std::string& path, const Picture& picture, std::string& error) {
  // The size is checked before the file is opened, so a bad picture does not truncate what is
  // there. The product is taken in size_t, where two ints could overflow.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() < size_t(picture.width) * picture.height) {
    error = "no picture to write";
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    error = "out of memory";
    return false;
  }
  // Made before setjmp: libpng reports errors by jumping back there, and a jump over a live
  // object's destructor is undefined. Objects with destructors do not belong between setjmp and
  // the last png call.
  std::vector<png_byte> row(size_t(picture.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = path + ": cannot write the picture";
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    const uint32_t* src = &picture.pixels[size_t(y) * picture.width];
    for (int x = 0; x < picture.width; ++x) {
      // A pixel is 00RRGGBBh and each cast keeps the low byte: 123456h gives 12h, 34h, 56h.
      row[size_t(x) * 3] = png_byte(src[x] >> 16);
      row[size_t(x) * 3 + 1] = png_byte(src[x] >> 8);
      row[size_t(x) * 3 + 2] = png_byte(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only now, so a full disk can first show up here.
  if (std::fclose(f) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string saveScreenshot(const Picture& picture, const std::string& folder, std::string& error) {
  time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = folder + "/morvel-" + stamp;
  // The first try has no number, later ones end in -2 to -99.
  for (int n = 1; n < 100; ++n) {
    std::string path = base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
    // Claim the name first so that an earlier picture is never replaced.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
      // Only a taken name is worth another try; any other error, such as a missing folder, would
      // meet the next name too.
      if (errno == EEXIST) continue;
      error = path + ": " + std::strerror(errno);
      return "";
    }
    close(fd);
    if (!writePicturePng(path, picture, error)) {
      unlink(path.c_str());
      return "";
    }
    return path;
  }
  error = base + ".png: too many pictures of the same second";
  return "";
}

}  // namespace platform::sdl
