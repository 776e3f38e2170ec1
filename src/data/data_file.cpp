#include "data/data_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "data/entries.h"
#include "data/program_start.h"
#include "runtime/console.h"
#include "runtime/exe_patch.h"
#include "runtime/files.h"
#include "runtime/find.h"
#include "runtime/leftovers.h"
#include "runtime/status.h"

namespace data {

void (*saveStepHook)(SaveStep step) = nullptr;

namespace {

constexpr uint16_t kWriteProtected = 150;
constexpr uint16_t kFileExists = 80;
constexpr uint16_t kRecordSize = sizeof(MenuEntry);
constexpr int kNameAttempts = 64;

constexpr const char* kDataName = "MORVEL.DAT";
constexpr const char* kBackupName = "MORVEL.BAK";
// What an earlier version's save left when it stopped half-way.
constexpr const char* kOldNewDataName = "MORVEL.TMP";

constexpr uint16_t kLockViolation = 33;

// The data file this program's table came from, or was last saved as.
std::optional<DataFileImage> remembered;

void reached(SaveStep step) {
  if (saveStepHook != nullptr) saveStepHook(step);
}

std::string inProgramDir(std::string_view name) {
  return programDir.str() + std::string(name);
}

void eraseQuietly(runtime::File& f) {
  runtime::erase(f);
}

// A new file of a name nobody uses, made exclusively: a file or a link of
// that name is never opened, let alone written through.
uint16_t createNewFile(runtime::File& f, uint16_t recordSize) {
  static std::random_device random;
  uint16_t e = kFileExists;
  for (int attempt = 0; attempt < kNameAttempts && e == kFileExists; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, "MV%06X.TMP", unsigned(random()) & 0xFFFFFF);
    runtime::assign(f, inProgramDir(name));
    e = runtime::rewriteNew(f, recordSize);
  }
  return e;
}

// Copies the open file `from` into the open file `to`, byte for byte.
uint16_t copyBytes(runtime::File& from, runtime::File& to) {
  uint8_t buffer[4096];
  for (;;) {
    uint16_t got = 0;
    if (uint16_t e = runtime::blockRead(from, buffer, sizeof buffer, &got)) return e;
    if (got > 0) {
      if (uint16_t e = runtime::blockWrite(to, buffer, got)) return e;
    }
    if (got < sizeof buffer) return 0;
  }
}

// A committed copy of programDir + `name` under a new name; `copy` names it.
uint16_t copyToNewFile(const char* name, runtime::File& copy) {
  runtime::File from;
  runtime::assign(from, inProgramDir(name));
  if (uint16_t e = runtime::reset(from, 1, runtime::OpenMode::Read)) return e;
  uint16_t e = createNewFile(copy, 1);
  if (e != 0) {
    runtime::close(from);
    return e;
  }
  e = copyBytes(from, copy);
  if (e == 0) e = runtime::commit(copy);
  uint16_t closed = runtime::close(copy);
  if (e == 0) e = closed;
  runtime::close(from);
  if (e != 0) eraseQuietly(copy);
  return e;
}

// MORVEL.BAK becomes a copy of the data file as it is now; 2 when there is
// no data file, so no backup.
uint16_t backUpDataFile() {
  runtime::File copy;
  if (uint16_t e = copyToNewFile(kDataName, copy)) return e;
  reached(SaveStep::BackupWritten);
  if (uint16_t e = runtime::moveIntoPlace(copy, inProgramDir(kBackupName), true)) {
    eraseQuietly(copy);
    return e;
  }
  reached(SaveStep::BackupInPlace);
  return 0;
}

// The folder's write lock for as long as it lives. A folder that cannot be
// locked for another reason than another's lock is written without it: the
// error comes again, and clearer, from the first create.
class WriteLock {
 public:
  WriteLock() { error_ = runtime::lockFolder(programDir.view(), kSaveLockWaitMs, handle_); }
  ~WriteLock() {
    if (error_ == 0) runtime::unlockFolder(handle_);
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  bool refused() const { return error_ == kLockViolation; }

 private:
  uint16_t handle_ = 0;
  uint16_t error_ = 0;
};

// Why a save must not replace MORVEL.DAT, or 0.
uint16_t guardRefuses(Guard guard) {
  if (guard == Guard::NoMenu) {
    bool marked = false;
    return runtime::folderMarked(programDir.view(), marked) == 0 && marked ? kDataFileInUse : 0;
  }
  if (guard != Guard::Seen || !remembered) return 0;
  // A data file that is gone holds nobody's save.
  const DataFileImage now = readDataFile();
  return now.kind == DataFileImage::Kind::Absent || now.sameAs(*remembered) ? 0 : kDataFileChanged;
}

void rememberTable() {
  DataFileImage saved;
  saved.kind = DataFileImage::Kind::Present;
  saved.size = kEntryFileSize;
  const auto* p = reinterpret_cast<const uint8_t*>(&entryTable);
  saved.bytes.assign(p, p + kEntryFileSize);
  remembered = std::move(saved);
}

bool isWhole(const runtime::SearchRec& s) {
  // A file that loads: whole records, as common/entry_record.h judges them.
  return (s.attr & runtime::faAttr::kDirectory) == 0 && entryFileSizeFits(s.size);
}

}  // namespace

bool isNewDataName(std::string_view name) {
  if (name.size() != 12 || name.substr(0, 2) != "MV" || name.substr(8) != ".TMP") return false;
  for (char c : name.substr(2, 6)) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) ||
        std::islower(static_cast<unsigned char>(c)))
      return false;
  }
  return true;
}

DataFileImage readDataFile() {
  DataFileImage image;
  runtime::File file;
  runtime::assign(file, inProgramDir(kDataName));
  image.openError = runtime::reset(file, 1, runtime::OpenMode::Read);
  if (image.openError != 0) {
    image.kind = image.openError == 2 || image.openError == 3 ? DataFileImage::Kind::Absent
                                                              : DataFileImage::Kind::Unreadable;
    return image;
  }
  runtime::fileSize(file, image.size);
  image.bytes.resize(std::min(image.size, kKeptBytes));
  uint16_t got = 0;
  const uint16_t e =
      runtime::blockRead(file, image.bytes.data(), uint16_t(image.bytes.size()), &got);
  image.readFailed = e != 0 || got != image.bytes.size();
  image.bytes.resize(got);
  image.kind = image.readFailed ? DataFileImage::Kind::Unreadable : DataFileImage::Kind::Present;
  image.closeError = runtime::close(file);
  return image;
}

void rememberDataFile(const DataFileImage& image) {
  remembered = image;
}

void forgetDataFile() {
  remembered.reset();
}

bool markProgramDirInUse() {
  bool others = false;
  return runtime::markFolderInUse(programDir.view(), others) == 0 && others;
}

bool writeDataFile(bool replace, Guard guard) {
  const WriteLock lock;
  if (lock.refused()) {
    lastError = kLockViolation;
    return false;
  }
  if (replace) {
    lastError = guardRefuses(guard);
    if (lastError != 0) return false;
  }
  runtime::File file;
  // A write-protected disk fails here, with 150, before anything else.
  lastError = createNewFile(file, kRecordSize);
  if (lastError != 0) return false;
  reached(SaveStep::NewFileMade);
  lastError = runtime::blockWrite(file, &entryTable, kEntryCount);
  if (lastError == 0) reached(SaveStep::NewFileWritten);
  // On the disk before the name MORVEL.DAT is given to it.
  if (lastError == 0) lastError = runtime::commit(file);
  const uint16_t closed = runtime::close(file);
  if (lastError == 0) lastError = closed;
  if (lastError != 0) {
    const uint16_t failed = lastError;
    eraseQuietly(file);
    lastError = failed;
    return false;
  }
  reached(SaveStep::NewFileOnDisk);
  if (replace) {
    // A backup that cannot be made (no data file yet, a disk error) does
    // not stop the save, unless the disk is write-protected.
    if (backUpDataFile() == kWriteProtected) {
      eraseQuietly(file);
      lastError = kWriteProtected;
      return false;
    }
  }
  lastError = runtime::moveIntoPlace(file, inProgramDir(kDataName), replace);
  if (lastError != 0) {
    const uint16_t failed = lastError;
    eraseQuietly(file);
    lastError = failed;
    return false;
  }
  reached(SaveStep::DataInPlace);
  rememberTable();
  return true;
}

bool writeDataFileBeside(CountedString<12>& name) {
  name = CountedString<12>();
  const WriteLock lock;
  if (lock.refused()) {
    lastError = kLockViolation;
    return false;
  }
  runtime::File file;
  lastError = createNewFile(file, kRecordSize);
  if (lastError != 0) return false;
  lastError = runtime::blockWrite(file, &entryTable, kEntryCount);
  if (lastError == 0) lastError = runtime::commit(file);
  const uint16_t closed = runtime::close(file);
  if (lastError == 0) lastError = closed;
  for (int n = 1; lastError == 0 && n <= 999; ++n) {
    char side[16];
    std::snprintf(side, sizeof side, "MORVEL.%03d", n);
    lastError = runtime::moveIntoPlace(file, inProgramDir(side), false);
    if (lastError == 0) name.assign(side);
    if (lastError == kFileExists) lastError = n < 999 ? 0 : kFileExists;
    if (!name.empty()) break;
  }
  if (lastError != 0) {
    const uint16_t failed = lastError;
    eraseQuietly(file);
    lastError = failed;
    return false;
  }
  return true;
}

Restore restoreDataFile(CountedString<12>& source) {
  source = CountedString<12>();
  runtime::SearchRec s;
  if (runtime::findFirst(inProgramDir(kDataName), runtime::faAttr::kAnyFile, s) == 0)
    return Restore::NotNeeded;
  // Its copy is a new file of a save's name: made under the write lock, and
  // only when no save made a data file meanwhile.
  const WriteLock lock;
  if (lock.refused()) {
    lastError = kLockViolation;
    return Restore::Failed;
  }
  if (runtime::findFirst(inProgramDir(kDataName), runtime::faAttr::kAnyFile, s) == 0)
    return Restore::NotNeeded;
  bool anyCopy = false;
  // The new data of an interrupted save is newer than the backup.
  uint32_t newest = 0;
  for (bool old : {true, false}) {
    const char* pattern = old ? kOldNewDataName : "MV??????.TMP";
    for (uint16_t e = runtime::findFirst(inProgramDir(pattern), runtime::faAttr::kAnyFile, s);
         e == 0; e = runtime::findNext(s)) {
      if (!old && !isNewDataName(s.name.view())) continue;
      anyCopy = true;
      if (isWhole(s) && (source.empty() || s.time > newest)) {
        source = s.name;
        newest = s.time;
      }
    }
  }
  if (source.empty() &&
      runtime::findFirst(inProgramDir(kBackupName), runtime::faAttr::kAnyFile, s) == 0) {
    anyCopy = true;
    if (isWhole(s)) source.assign(kBackupName);
  }
  if (source.empty()) return anyCopy ? Restore::NothingWhole : Restore::NothingThere;

  runtime::File copy;
  lastError = copyToNewFile(source.str().c_str(), copy);
  if (lastError != 0) return Restore::Failed;
  lastError = runtime::moveIntoPlace(copy, inProgramDir(kDataName), false);
  if (lastError != 0) {
    const uint16_t failed = lastError;
    eraseQuietly(copy);
    lastError = failed;
    return failed == kFileExists ? Restore::NotNeeded : Restore::Failed;
  }
  return Restore::Restored;
}

void recoverProgramFiles() {
  CountedString<12> source;
  const uint16_t before = lastError;
  switch (restoreDataFile(source)) {
    case Restore::Restored:
      runtime::writeOutput("MORVEL.DAT was missing; restored it from " + source.str() + "\r\n", 2);
      break;
    case Restore::NothingWhole:
      runtime::writeOutput("MORVEL.DAT is missing, and no copy of it is whole\r\n", 2);
      break;
    case Restore::Failed:
      runtime::writeOutput("MORVEL.DAT is missing and could not be restored: DOS error " +
                               std::to_string(lastError) + "\r\n",
                           2);
      break;
    default:
      break;
  }
  lastError = before;
  runtime::removeLeftovers(programDir.view(), isNewDataName);
  runtime::removeLeftoverCopies(programDir.str() + "MV0192.EXE");
}

}  // namespace data
