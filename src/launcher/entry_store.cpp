/*
 * Reads the entry table straight from the host file, but saves, creates and restores it through
 * the menu's own data code. Those three go through onOwnPc, which sets up a temporary PC, runs a
 * callback and unbinds the PC again. The callbacks pass the table and the error code through
 * globals (data::entryTable, lastError), so two of these calls must not overlap.
 */
#include "launcher/entry_store.h"

#include <cstring>
#include <memory>

#include "data/data_file.h"
#include "data/program_start.h"
#include "machine/cpu.h"
#include "platform/dos/dos_errors.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "runtime/init.h"
#include "runtime/status.h"

namespace launcher {

bool readEntryFile(const std::string& programDir, data::EntryTable& table, std::string& error,
                   FileRead* outcome) {
  FileRead ignored;
  FileRead& read = outcome != nullptr ? *outcome : ignored;
  std::string path = programDir + "/MORVEL.DAT";
  std::string bytes;
  // The largest size the menu takes as 85 records.
  constexpr size_t limit = data::kEntryFileSize + kEntryRecordSize - 1;
  // 85 records of 123 bytes make 10455, so the limit is 10577: up to 122 stray bytes at the end
  // pass, and one more would make an 86th record.
  read = readBoundedFile(path, limit, "a data file", bytes, error);
  if (read == FileRead::Missing) error = "there is no data file " + path;
  if (read != FileRead::Read) return false;
  if (!entryFileSizeFits(bytes.size())) {
    error = "the data file " + path + " is damaged: " + std::to_string(bytes.size()) +
            " bytes, not 85 records of 123";
    // A wrong size counts as Missing, not Refused, so that a caller may put a new file in its
    // place.
    read = FileRead::Missing;
    return false;
  }
  // Bytes beyond the 85th record are dropped here.
  std::memcpy(&table, bytes.data(), data::kEntryFileSize);
  return true;
}

namespace {

// Runs `work` with the program directory as drive C: of a PC of its own and
// the menu's data code at program start, so that the launcher reads and
// writes the data file exactly as the menu does.
template <class Work>
bool onOwnPc(const std::string& programDir, std::string& error, Work work) {
  platform::PcConfig config;
  config.driveRoot[2] = programDir;
  if (!platform::driveMapFits(config)) {
    error = "the program directory " + programDir + " is too long (" +
            std::to_string(programDir.size()) + " characters) for the PC's drive table, which " +
            "keeps at most " + std::to_string(platform::kDriveMapSize - 4);
    return false;
  }
  auto image = platform::PcImage::anonymous(config);
  auto pc = std::make_unique<platform::Pc>(*image);
  // The PC is bound before the runtime and data code start on it, and unbound before pc and image
  // go out of scope, so that the binding does not outlive them.
  machine::bindPc(pc.get());
  runtime::initRuntime();
  data::initEntries();
  data::programDir.assign("C:\\");
  bool done = work();
  machine::bindPc(nullptr);
  return done;
}

}  // namespace

bool saveEntryFile(const std::string& programDir, const data::EntryTable& table,
                   std::string& error) {
  return onOwnPc(programDir, error, [&] {
    data::entryTable = table;
    // Not under a running menu: its next save would replace this table, or
    // this one the menu's.
    if (data::writeDataFile(true, data::Guard::NoMenu)) return true;
    if (lastError == data::kDataFileInUse) {
      error = "a Morvel menu is running on " + programDir +
              "; leave it and try again, so that neither replaces the other's entries";
      return false;
    }
    error = "cannot save " + programDir + "/MORVEL.DAT: DOS error " + std::to_string(lastError);
    return false;
  });
}

bool createEntryFile(const std::string& programDir, const data::EntryTable& table, bool& created,
                     std::string& error) {
  created = false;
  return onOwnPc(programDir, error, [&] {
    data::entryTable = table;
    created = data::writeDataFile(false);
    // A file that is there already is a success with created left false; other errors are
    // reported.
    if (created || lastError == platform::dosError::kFileExists) return true;
    error = "cannot write " + programDir + "/MORVEL.DAT: DOS error " + std::to_string(lastError);
    return false;
  });
}

bool restoreEntryFile(const std::string& programDir, data::Restore& outcome, std::string& source,
                      std::string& error) {
  return onOwnPc(programDir, error, [&] {
    CountedString<12> from;
    outcome = data::restoreDataFile(from);
    source = from.str();
    // NothingWhole and NothingThere also return true, so the caller must look at outcome to know
    // whether there is a data file now.
    if (outcome != data::Restore::Failed) return true;
    error = "there is no " + programDir + "/MORVEL.DAT, and it cannot be restored from " + source +
            ": DOS error " + std::to_string(lastError);
    return false;
  });
}

}  // namespace launcher
