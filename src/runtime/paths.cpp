/*
 * Expands and splits DOS paths and reads or changes the current drive and directories. fExpand
 * builds on currentDisk and getDir, so its result for a relative path depends on DOS's state at
 * the time of the call. fSplit works on the text alone.
 */
#include "runtime/paths.h"

#include <cctype>
#include <string>
#include <vector>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_fs.h"
#include "runtime/scratch.h"

namespace runtime {
namespace {

using machine::Regs;
using platform::applyComponents;

char upper(char c) {
  return char(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

uint8_t currentDisk() {
  Regs r;
  r.ax = 0x1900;
  scratch::dos(r);
  return r.al();
}

void selectDisk(uint8_t drive) {
  Regs r;
  r.ax = 0x0E00;
  r.setDl(drive);
  scratch::dos(r);
}

// DOS numbers drives here from 1 with 0 as the current one, while currentDisk counts from 0, hence
// the `drive - 1`. DOS leaves out the drive and first backslash, so they are put in front. On an
// error `dir` stays empty.
uint16_t getDir(uint8_t drive, PathStr& dir) {
  Regs r;
  r.ax = 0x4700;
  r.setDl(drive);
  r.ds = scratch::kSegment;
  r.si = scratch::kDir;
  dir.length = 0;
  if (uint16_t e = scratch::dos(r)) return e;
  uint8_t letter = drive == 0 ? currentDisk() : uint8_t(drive - 1);
  std::string s = std::string(1, char('A' + letter)) + ":\\";
  for (uint16_t i = 0; i < 64; ++i) {
    uint8_t c = machine::peekB(scratch::kSegment, uint16_t(scratch::kDir + i));
    if (c == 0) break;
    s += char(c);
  }
  dir.assign(s);
  return 0;
}

uint16_t chDir(std::string_view path) {
  if (!scratch::putPath(scratch::kPathA, path)) return platform::dosError::kPathNotFound;
  Regs r;
  r.ax = 0x3B00;
  r.ds = scratch::kSegment;
  r.dx = scratch::kPathA;
  return scratch::dos(r);
}

// With D:'s directory at "D:\USR", "D:X" gives drive 3 and the rest "X"; getDir(4) adds "USR", and
// the result is "D:\USR\X".
PathStr fExpand(std::string_view path) {
  uint8_t drive = currentDisk();
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    drive = uint8_t(upper(path[0]) - 'A');
    path.remove_prefix(2);
  }
  std::vector<std::string> parts;
  if (path.empty() || (path[0] != '\\' && path[0] != '/')) {
    // A drive that is not there has only its root.
    PathStr current;
    // Three characters are just the root, which adds no components.
    if (getDir(uint8_t(drive + 1), current) == 0 && current.size() > 3) {
      applyComponents(current.view().substr(3), parts);
    }
  }
  applyComponents(path, parts);
  std::string out = std::string(1, char('A' + drive)) + ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '\\';
    out += parts[i];
  }
  bool trailing = !path.empty() && (path.back() == '\\' || path.back() == '/');
  // A root already ends in its backslash, so none is added without components.
  if (trailing && !parts.empty()) out += '\\';
  return PathStr(out);
}

void fSplit(std::string_view path, PathStr& dir, PathStr& name, PathStr& ext) {
  // Only a backslash or colon ends the directory. "C:\USR\A.B.TXT" splits into "C:\USR\", "A.B"
  // and ".TXT", as the last dot counts.
  size_t cut = path.find_last_of("\\:");
  size_t start = cut == std::string_view::npos ? 0 : cut + 1;
  dir.assign(path.substr(0, start));
  std::string_view rest = path.substr(start);
  size_t dot = rest.find_last_of('.');
  if (dot == std::string_view::npos) {
    name.assign(rest);
    ext.assign("");
  } else {
    name.assign(rest.substr(0, dot));
    ext.assign(rest.substr(dot));
  }
}

}  // namespace runtime
