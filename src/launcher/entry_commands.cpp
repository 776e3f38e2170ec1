/*
 * Puts programs into the menu table of a program directory: one named by the user, or all that a
 * scan finds. Both commands build a DOS file system from the configured drives, make their
 * proposals against it, and only then load the table and change it in memory. The changed table is
 * saved or, for a scan without the write option, printed as text. Errors go to stderr with exit
 * status 1, which keeps stdout for the report and the entries.
 */
#include "launcher/entry_commands.h"

#include <cstdio>
#include <cstdlib>

#include "common/printable.h"
#include "launcher/entry_scan.h"
#include "launcher/entry_store.h"
#include "launcher/entry_text.h"
#include "launcher/first_run.h"

namespace launcher {
namespace {

// Returns the exit status itself, so that a caller can report and leave in one statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "morvel: %s\n", printableMixed(message, 400).c_str());
  return 1;
}

// The drives of the PC as MORVEL_PC sets them (C: the host's root).
bool pcDrives(platform::PcConfig& drives, std::string& error) {
  // An unset variable reaches the parser as empty text, so the parser alone decides which drives
  // that means.
  const char* pc = std::getenv("MORVEL_PC");
  return platform::parsePcConfig(pc != nullptr ? pc : "", drives, error);
}

// The menus as they stand; a program directory with no data file gets the
// one its first start would write, so that the entries go in beside those.
bool currentTable(const std::string& dir, const platform::PcConfig& drives, data::EntryTable& table,
                  std::string& error) {
  EntryFileStart start;
  if (!ensureEntryFile(dir, drives, error, start)) return false;
  // ensureEntryFile can succeed and still report this kind, so it is turned into an error here,
  // before anything is read.
  if (start.kind == EntryFileStart::Kind::NoWholeCopy) {
    error = describe(start, dir);
    return false;
  }
  return readEntryFile(dir, table, error);
}

// One proposal for the user: the entry's texts (code page 437) and the host
// names (UTF-8) each made printable, so that no name can end a comment line.
std::string line(const Proposal& p) {
  std::string s = "\"" + printableCp437(p.name) + "\" runs " + printableCp437(p.program);
  if (!p.parameter.empty()) s += " " + printableCp437(p.parameter);
  if (!p.note.empty()) s += " (" + printableMixed(p.note) + ")";
  return s;
}

std::string from(const Proposal& p) {
  return printableMixed(p.from);
}

}  // namespace

int addEntryCommand(const std::string& dir, const Options& o) {
  std::string error;
  platform::PcConfig drives;
  if (!pcDrives(drives, error)) return fail(error);
  platform::DosFileSystem fs(drives);
  Proposal p;
  // The first path is the program and the rest are its arguments; the caller must have made sure
  // that there is at least one path.
  const std::vector<std::string> parameters(o.paths.begin() + 1, o.paths.end());
  // Made before the table is loaded, so a refused program ends the command before currentTable can
  // create a data file.
  if (!proposeFile(o.paths[0], parameters, fs, p, error)) return fail(error);

  data::EntryTable table{};
  if (!currentTable(dir, drives, table, error)) return fail(error);
  // Zero means that no record is chosen yet; the searches below stop as soon as it changes.
  uint8_t record = 0;
  if (!o.menu.empty() || !o.letter.empty()) {
    if (o.letter.empty()) {
      // The first free entry of that menu.
      uint8_t first = 0;
      // Letter a gives the first record of the menu's upper half, and the call also checks the
      // menu's name. The loop then covers both halves, two quarters in a row.
      if (!recordOfSlot(o.menu, "a", first, error)) return fail(error);
      for (uint8_t r = first; r < first + 2 * data::kQuarterSize && record == 0; ++r) {
        if (table[r].menuName.empty()) record = r;
      }
      if (record == 0)
        return fail("Menu " + std::string(o.menu == "two" ? "Two" : "One") +
                    " has no free entry; give --letter and --replace");
    } else if (!recordOfSlot(o.menu, o.letter, record, error)) {
      return fail(error);
    }
    // Matters for a letter the user gave; a record found by the search above is empty and passes.
    // A letter without a menu means Menu One.
    if (!table[record].menuName.empty() && !o.replace) {
      return fail(slotName(record) + " holds \"" + printableCp437(table[record].menuName.str()) +
                  "\"; give --replace to put the new entry there");
    }
  } else {
    // Stops short of kShellRecord, so that record is not given away.
    for (uint8_t r = 1; r < data::kShellRecord && record == 0; ++r) {
      if (table[r].menuName.empty()) record = r;
    }
    if (record == 0) return fail("all 84 entries are used; give --menu, --letter and --replace");
  }
  data::MenuEntry& e = table[record];
  // Clears the whole entry first, so that no field of a replaced one survives beside the three set
  // below.
  e = data::MenuEntry{};
  e.menuName.assign(p.name);
  e.fileName.assign(p.program);
  e.parameter.assign(p.parameter);
  if (!saveEntryFile(dir, table, error)) return fail(error);
  std::printf("morvel: %s: %s\n", slotName(record).c_str(), line(p).c_str());
  return 0;
}

int scanEntriesCommand(const std::string& dir, const Options& o) {
  std::string error;
  platform::PcConfig drives;
  if (!pcDrives(drives, error)) return fail(error);
  platform::DosFileSystem fs(drives);
  ScanResult found;
  // The order of the sources counts: when free records run short, the folders given first are
  // served first and the desktop's applications last.
  for (const std::string& folder : o.paths) scanFolder(folder, fs, found);
  if (o.desktop) scanDesktop(desktopPlacesFromEnvironment(), fs, found);

  data::EntryTable table{};
  if (!currentTable(dir, drives, table, error)) return fail(error);
  // This already writes the new entries into the table in memory; what follows only decides
  // whether the table is saved or printed.
  const Placing place = placeProposals(table, found.found);

  // The report, as comments of the entries text, so that the text imports as it is.
  std::string report = "# morvel entries scan: " + std::to_string(place.placed.size()) +
                       " new entries, " + std::to_string(place.known.size()) +
                       " already in the menus, " + std::to_string(place.leftOut.size()) +
                       " with no free entry\n";
  for (size_t i = 0; i < place.placed.size(); ++i) {
    // placed and records run in parallel: records[i] is where placed[i] went.
    report += "#   " + slotName(place.records[i]) + ": " + line(place.placed[i]) + ", from " +
              from(place.placed[i]) + "\n";
  }
  for (const Proposal& p : place.known) report += "# already in the menus: " + line(p) + "\n";
  if (!place.leftOut.empty()) {
    report +=
        "# " + std::to_string(place.leftOut.size()) + " left out, all 84 entries being used:\n";
    for (const Proposal& p : place.leftOut) {
      report += "#   " + line(p) + ", from " + from(p) + "\n";
    }
  }
  for (const std::string& why : found.passedOver) {
    report += "# passed over: " + printableMixed(why) + "\n";
  }

  if (!o.write) {
    std::fputs(report.c_str(), stdout);
    const std::string text = exportEntries(table);
    std::fwrite(text.data(), 1, text.size(), stdout);
    // The flush makes a failed write of what is still buffered show up as exit status 1.
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write the entries");
  }
  // With nothing placed the table is unchanged and the file is not rewritten. The report comes
  // after the save, so it does not announce entries that failed to reach the file.
  if (!place.placed.empty() && !saveEntryFile(dir, table, error)) return fail(error);
  std::fputs(report.c_str(), stdout);
  return 0;
}

}  // namespace launcher
