/*
 * Makes sure that a program directory has a data file before the menu starts. An existing file is
 * left alone, then a restore from a copy is tried, and only when there is no copy either is a
 * starter table built from programs found on the search path. The result is kept in
 * EntryFileStart, which describe turns into a message for the user.
 */
#include "launcher/first_run.h"

#include <sys/stat.h>

#include <cstdlib>
#include <initializer_list>

#include "launcher/entry_store.h"
#include "launcher/run_plan.h"

namespace launcher {
namespace {

// A name must fit 20 characters and a parameter 30, the sizes an import checks for.
struct Candidate {
  const char* name;
  std::initializer_list<const char*> programs;  // the first found is taken
  const char* parameter;
};

// The order here is the order of the keys in the menu. Programs such as man and less get a
// parameter because they show nothing without one.
const Candidate kCandidates[] = {
    {"Shell", {"bash", "zsh", "fish", "sh"}, ""},
    {"Text editor", {"nano", "vim", "vi", "emacs"}, ""},
    {"System monitor", {"htop", "btop", "top"}, ""},
    {"File manager", {"mc", "ranger", "nnn", "vifm"}, ""},
    {"Manual pages", {"man"}, "man"},
    {"Calculator", {"bc"}, "-q"},
    {"Python", {"python3"}, ""},
    {"Web browser", {"w3m", "lynx", "elinks"}, "https://www.debian.org"},
    {"Mail", {"mutt", "neomutt", "alpine"}, ""},
    {"Disk usage", {"ncdu"}, ""},
    {"Pager", {"less"}, "/etc/os-release"},
};

}  // namespace

data::EntryTable firstRunEntries(const std::string& path, const platform::DosFileSystem& fs) {
  data::EntryTable table{};
  uint8_t key = 1;
  for (const Candidate& c : kCandidates) {
    for (const char* program : c.programs) {
      std::string host = findOnPath(program, path);
      std::string dos = host.empty() ? "" : fs.toDos(host);
      // Only a name without an extension is seen as NAME.EXE.
      size_t dot = dos.rfind('.');
      // The dot counts only after the last backslash: C:\USR.D\NANO passes, C:\BIN\A.B does not. A
      // program turned down here gives way to the next of the same candidate.
      if (dos.empty() || dos.size() > 57 || (dot != std::string::npos && dot > dos.rfind('\\')))
        continue;
      // The key moves on only for an accepted program, so candidates that are not found leave no
      // gaps.
      data::MenuEntry& e = table[key++];
      e.menuName.assign(c.name);
      e.fileName.assign(dos);
      e.parameter.assign(c.parameter);
      break;
    }
    // Keeps the entries within records 1 to 21, should the list grow longer than a quarter.
    if (key > data::kQuarterSize) break;
  }
  return table;
}

bool ensureEntryFile(const std::string& programDir, const platform::PcConfig& drives,
                     std::string& error, EntryFileStart& start) {
  start = EntryFileStart{};
  struct stat st {};
  // lstat does not follow links, so even a link that points nowhere counts as a data file and is
  // left alone.
  if (lstat((programDir + "/MORVEL.DAT").c_str(), &st) == 0) return true;
  data::Restore outcome = data::Restore::NotNeeded;
  if (!restoreEntryFile(programDir, outcome, start.source, error)) return false;
  switch (outcome) {
    case data::Restore::Restored:
      start.kind = EntryFileStart::Kind::Restored;
      return true;
    case data::Restore::NothingWhole:
      // A damaged copy is still the user's: no starter file over it.
      start.kind = EntryFileStart::Kind::NoWholeCopy;
      return true;
    case data::Restore::NothingThere:
      break;
    default:
      return true;
  }
  const char* path = std::getenv("PATH");
  platform::DosFileSystem fs(drives);
  data::EntryTable table = firstRunEntries(path != nullptr ? path : "/usr/bin:/bin", fs);
  bool created = false;
  if (!createEntryFile(programDir, table, created, error)) return false;
  // When another process made the file after the check above, created is false and the kind stays
  // Existing.
  if (created) start.kind = EntryFileStart::Kind::Written;
  return true;
}

std::string describe(const EntryFileStart& start, const std::string& programDir) {
  switch (start.kind) {
    case EntryFileStart::Kind::Written:
      return "wrote a first data file " + programDir + "/MORVEL.DAT";
    case EntryFileStart::Kind::Restored:
      return "there was no " + programDir + "/MORVEL.DAT; restored it from " + start.source;
    case EntryFileStart::Kind::NoWholeCopy:
      return "there is no " + programDir +
             "/MORVEL.DAT, and no copy of it (MORVEL.BAK, MORVEL.TMP) is whole; the menus "
             "start empty and the copies are left as they are";
    default:
      return "";
  }
}

}  // namespace launcher
