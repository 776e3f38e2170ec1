// morvel-resources: builds, lists, unpacks and packs the resource file.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "icon.h"
#include "png_io.h"
#include "preview.h"
#include "resource_file.h"

namespace {

// Returns 2 where fail returns 1, so a caller can tell a wrong command line from a command that
// went wrong. The text goes to stderr, apart from what list and unpack print on stdout.
int usage() {
  std::fputs(
      "usage: morvel-resources list FILE\n"
      "       morvel-resources unpack FILE DIR\n"
      "       morvel-resources pack DIR FILE\n"
      "       morvel-resources preview DIR|FILE [OUTDIR]\n"
      "       morvel-resources icon DIR|FILE SIZE OUT.png\n",
      stderr);
  return 2;
}

int fail(const std::string& error) {
  std::fprintf(stderr, "morvel-resources: %s\n", error.c_str());
  return 1;
}

// Needs at least three arguments, which main has checked, so argv[1] and argv[2] can be read at
// once. A known command with the wrong number of arguments matches no branch and ends in usage.
int run(int argc, char** argv) {
  const std::string command = argv[1];
  std::vector<uint8_t> file;
  std::string error;
  if (command == "list" && argc == 3) {
    if (!resource::readResourceFile(argv[2], file, error)) return fail(error);
    std::fputs(resource::listResources(file).c_str(), stdout);
    return 0;
  }
  if (command == "unpack" && argc == 4) {
    std::string notes;
    if (!resource::readResourceFile(argv[2], file, error)) return fail(error);
    if (!resource::unpackResources(file, argv[3], notes, error)) return fail(error);
    std::fputs(notes.c_str(), stdout);
    return 0;
  }
  if (command == "pack" && argc == 4) {
    if (!resource::packResources(argv[2], file, error)) return fail(error);
    // The whole file is built in memory first, so a folder with a problem leaves the old argv[3]
    // untouched.
    if (!resource::writeFileReplacing(argv[3], file, error)) return fail(error);
    return 0;
  }
  if (command == "preview" && (argc == 3 || argc == 4)) {
    const std::string source = argv[2];
    std::error_code ec;
    // With ec a path that cannot be looked up counts as no folder, and readResourceFile then
    // reports it.
    const bool isFolder = std::filesystem::is_directory(source, ec);
    const bool ok = isFolder ? resource::packResources(source, file, error)
                             : resource::readResourceFile(source, file, error);
    if (!ok) return fail(error);
    // Without OUTDIR a folder "art" gives "art/preview" and a file gives "./preview".
    const std::string out =
        argc == 4 ? argv[3] : (isFolder ? source : std::string(".")) + "/preview";
    if (!resource::writePreviews(file, out, error)) return fail(error);
    return 0;
  }
  if (command == "icon" && argc == 5) {
    const std::string source = argv[2];
    const bool ok = std::filesystem::is_directory(source)
                        ? resource::packResources(source, file, error)
                        : resource::readResourceFile(source, file, error);
    if (!ok) return fail(error);
    const std::string sizeText = argv[3];
    int size = 0;
    // The order matters: only one to four digits reach std::stoi, so it cannot throw. "0512"
    // passes as 512, while "1025" and "7" are read and then refused by the range.
    if (sizeText.empty() || sizeText.size() > 4 ||
        sizeText.find_first_not_of("0123456789") != std::string::npos ||
        (size = std::stoi(sizeText)) < 8 || size > 1024) {
      return fail("the icon's size must be a number of pixels from 8 to 1024, not \"" + sizeText +
                  "\"");
    }
    std::vector<uint8_t> rgba;
    if (!resource::drawIcon(file, size, rgba, error)) return fail(error);
    if (!resource::writeRgbaPng(argv[4], uint32_t(size), uint32_t(size), rgba, error)) {
      return fail(error);
    }
    return 0;
  }
  return usage();
}

}  // namespace

int main(int argc, char** argv) {
  // Keeps the promise run relies on for argv[2].
  if (argc < 3) return usage();
  // Every failure the tool knows of is reported by its own message; this is
  // only for what it does not know of, such as memory running out.
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
