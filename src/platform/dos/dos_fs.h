#pragma once
// The DOS view of the host's file system: drive letters map to host folders,
// DOS paths (upper case, backslashes) are looked up component by component
// against the host folders' entries without regard to case, and a host
// executable without an extension is also seen as NAME.EXE. Works without a
// Pc, so that the launcher maps the menu's paths with the same code.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/pc_image.h"

namespace platform {

// A full DOS path: a drive and the components below its root, upper case,
// with "." and ".." resolved.
struct DosPath {
  uint8_t drive = 2;  // 0 = A:
  std::vector<std::string> parts;
  // "C:\USR\BIN" (the root is "C:\").
  std::string str() const;
  // The current-directory form: "USR\BIN", "" for the root.
  std::string dirForm() const;
};

// Applies one DOS path text to a component list, upper case: "." stays,
// ".." goes up but never above the root, either slash divides. The runtime
// expands its paths with it too.
void applyComponents(std::string_view text, std::vector<std::string>& parts);

// The current drive and the per-drive current directories, as the PC image
// header keeps them.
struct DosCwd {
  uint8_t drive = 2;
  const char (*dirs)[kDosPathSize] = nullptr;  // 26 entries, may be null
};

// A DOS directory entry as find-first reports it.
struct DosDirEntry {
  std::string name;      // upper case, as DOS shows it
  std::string hostName;  // the entry's name on the host
  uint8_t attr = 0;
  uint32_t size = 0;
  uint16_t time = 0;
  uint16_t date = 0;
};

namespace dosAttr {
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kVolume = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;
}  // namespace dosAttr

// Where a DOS path lies on the host.
struct HostLookup {
  // 3 when the drive is unmapped or a directory on the way is missing, 5 when
  // one on the way may not be read or searched
  uint16_t error = 0;
  bool exists = false;
  // Not found because its folder may not be read: access denied, not missing.
  bool denied = false;
  bool isDirectory = false;
  std::string host;  // the host path (for a missing last component: where it would be)
  // The host folder holding the last component; on an error, the last host
  // folder reached, in which the next one was looked for.
  std::string hostParent;
};

class DosFileSystem {
 public:
  DosFileSystem() = default;
  explicit DosFileSystem(const PcConfig& config);
  explicit DosFileSystem(const PcImage& image);

  const std::string& driveRoot(uint8_t drive) const;
  bool driveMapped(uint8_t drive) const { return drive < 26 && !roots_[drive].empty(); }

  // Expands a DOS path as given by a program (any case, relative or absolute,
  // with or without a drive) against the current drive and directories.
  // Returns 0, 3 (bad drive letter, a path too long) or 15 (no such drive).
  uint16_t expand(std::string_view path, const DosCwd& cwd, DosPath& out) const;

  // Looks a full DOS path up on the host.
  HostLookup lookup(const DosPath& path) const;

  // The DOS path of a host path: the drive whose root is the longest prefix,
  // components upper case. Empty when no drive holds it.
  std::string toDos(std::string_view hostPath) const;

  // The entries of a host folder as DOS lists them, sorted by name, one
  // entry a DOS name, with the .EXE aliases of extensionless executables;
  // or only the names a find-first `pattern` matches.
  static std::vector<DosDirEntry> list(const std::string& hostDir);
  static std::vector<DosDirEntry> list(const std::string& hostDir, std::string_view pattern);
  // True when the user may not list a host folder (EACCES, EPERM): a name
  // not found there is then access denied, not missing.
  static bool folderDenied(const std::string& hostDir);

  // Matches a DOS name against a find-first pattern with * and ?, the 8.3
  // way (name and extension matched apart); names that do not fit 8.3 are
  // matched as a whole.
  static bool matchPattern(std::string_view pattern, std::string_view name);
  static bool hasWildcards(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
  }

 private:
  static std::vector<DosDirEntry> listMatching(const std::string& hostDir,
                                               const std::string_view* pattern);
  // The host name in `hostDir` that the DOS component `name` stands for;
  // empty when there is none.
  static std::string findEntry(const std::string& hostDir, const std::string& name);
  std::array<std::string, 26> roots_;
};

// Packs a host time as DOS does: time (h << 11 | m << 5 | s / 2) and date
// ((y - 1980) << 9 | month << 5 | day), local time.
void packDosTime(int64_t unixTime, uint16_t& time, uint16_t& date);
int64_t unpackDosTime(uint16_t time, uint16_t date);

}  // namespace platform
