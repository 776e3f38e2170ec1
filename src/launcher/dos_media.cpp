/*
 * Finds the disc and diskette images in a folder and turns them into DOSBox mount commands and a
 * line for the user. findDosMedia sorts the files into two lists by extension; mountCommands and
 * describeMedia each read those lists, CD images first, and skip an empty one.
 */
#include "launcher/dos_media.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>

namespace launcher {
namespace {

bool hasExtension(const std::string& name, const char* ext) {
  const size_t n = std::char_traits<char>::length(ext);
  // Case is ignored, and a name that is nothing but the extension does not count.
  return name.size() > n && strcasecmp(name.c_str() + name.size() - n, ext) == 0;
}

std::string baseName(const std::string& path) {
  // Without a slash, rfind gives npos, and npos + 1 is 0: the whole path.
  return path.substr(path.rfind('/') + 1);
}

void addList(std::string& out, const char* what, const std::vector<std::string>& images) {
  if (images.empty()) return;
  if (!out.empty()) out += "; ";
  out += what;
  for (size_t i = 0; i < images.size(); ++i) out += (i == 0 ? " " : ", ") + baseName(images[i]);
}

}  // namespace

DosMedia findDosMedia(const std::string& folder) {
  DosMedia media;
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened looks the same as one without images.
  if (dir == nullptr) return media;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.find('"') != std::string::npos) continue;
    const bool cd = hasExtension(name, ".iso") || hasExtension(name, ".cue");
    const bool floppy = hasExtension(name, ".img") || hasExtension(name, ".ima");
    if (!cd && !floppy) continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    // stat follows links, so a link to an image counts, while a directory called X.ISO does not.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    (cd ? media.cd : media.floppy).push_back(path);
  }
  closedir(dir);
  // readdir promises no order; sorting gives the images of a drive the same order on each run.
  std::sort(media.cd.begin(), media.cd.end());
  std::sort(media.floppy.begin(), media.floppy.end());
  return media;
}

std::vector<std::string> mountCommands(const DosMedia& media) {
  std::vector<std::string> commands;
  // Several images on one drive are swapped with DOSBox's Ctrl+F4.
  auto mount = [&](const char* drive, const std::vector<std::string>& images, const char* type) {
    if (images.empty()) return;
    // Two CD images give one command, such as IMGMOUNT D "/g/a.iso" "/g/b.iso" -t iso; the quotes
    // keep a path with spaces in one piece.
    std::string c = std::string("IMGMOUNT ") + drive;
    for (const std::string& image : images) c += " \"" + image + "\"";
    commands.push_back(c + " -t " + type);
  };
  mount("D", media.cd, "iso");
  mount("A", media.floppy, "floppy");
  return commands;
}

std::string describeMedia(const DosMedia& media) {
  std::string out;
  addList(out, media.cd.size() > 1 ? "CD images D:" : "CD image D:", media.cd);
  addList(out, media.floppy.size() > 1 ? "diskettes A:" : "diskette A:", media.floppy);
  return out;
}

}  // namespace launcher
