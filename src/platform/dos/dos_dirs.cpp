// int 21h: directories, the current directory of each drive, and find
// first/next with the DTA.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_errors.h"

namespace platform {
namespace {

// The DTA's reserved bytes 0-20 carry which search it belongs to:
// 0-1 marker, 2-3 slot, 4-5 the slot's generation, 6-9 the next match.
constexpr uint16_t kDtaMarker = 0x564D;  // "MV"
// The offsets follow the 21 reserved bytes (0 to 14h), so the attribute comes first at 15h and the
// name starts at 1Eh.
constexpr uint8_t kDtaAttr = 0x15;
constexpr uint8_t kDtaTime = 0x16;
constexpr uint8_t kDtaDate = 0x18;
constexpr uint8_t kDtaSize = 0x1A;
constexpr uint8_t kDtaName = 0x1E;
// Eight characters, a dot, three more and the terminating zero.
constexpr size_t kDtaNameSize = 13;

}  // namespace

void Dos::makeDirectory(Regs& r) {
  DosPath path;
  HostLookup found;
  if (!resolve(r.ds, r.dx, r, path, found)) return;
  // The root has no parts and cannot be made. A name already there gets 5 here, whereas EEXIST
  // from mkdir itself would become 80 through the errno table.
  if (path.parts.empty() || found.exists) {
    fail(r, dosError::kAccessDenied);
    return;
  }
  if (::mkdir(found.host.c_str(), 0777) != 0) {
    fail(r, dosErrorFromErrno(errno, DosOp::Write));
    return;
  }
  ok(r);
}

void Dos::removeDirectory(Regs& r) {
  DosPath path;
  HostLookup found;
  if (!resolve(r.ds, r.dx, r, path, found)) return;
  if (!found.exists || !found.isDirectory) {
    fail(r, dosError::kPathNotFound);
    return;
  }
  DosPath current;
  // "C:." expands to the current directory of that drive, which need not be the current drive. The
  // check comes before rmdir, so the image's own record of a current directory is not left naming
  // a folder removed here.
  fs_.expand(std::string(1, char('A' + path.drive)) + ":.", cwd(), current);
  if (path.parts.empty() || current.parts == path.parts) {
    fail(r, dosError::kRemoveCurrentDirectory);
    return;
  }
  if (::rmdir(found.host.c_str()) != 0) {
    int err = errno;
    // A host may report a folder that is not empty as either errno; the table alone would turn
    // EEXIST into 80.
    fail(r, err == EEXIST || err == ENOTEMPTY ? dosError::kAccessDenied
                                              : dosErrorFromErrno(err, DosOp::Write));
    return;
  }
  ok(r);
}

void Dos::changeDirectory(Regs& r) {
  DosPath path;
  HostLookup found;
  if (!resolve(r.ds, r.dx, r, path, found)) return;
  std::string dir = path.dirForm();
  // The image keeps 63 characters and the terminator.
  if (!found.exists || !found.isDirectory || dir.size() >= kDosPathSize) {
    fail(r, found.denied ? dosError::kAccessDenied : dosError::kPathNotFound);
    return;
  }
  // Only the directory of the path's own drive changes; the current drive stays as it was.
  char* slot = pc_.image().header().currentDir[path.drive];
  // Zeroing the whole slot first removes the tail of a longer old name and supplies the
  // terminator, as the size check leaves at least one byte free.
  std::memset(slot, 0, kDosPathSize);
  std::memcpy(slot, dir.data(), dir.size());
  ok(r);
}

void Dos::currentDirectory(Regs& r) {
  // DL counts from 1 here, with 0 for the current drive: 3 becomes 2, which is C:.
  uint8_t drive = r.dl() == 0 ? cwd().drive : uint8_t(r.dl() - 1);
  if (drive >= 26 || !fs_.driveMapped(drive)) {
    fail(r, dosError::kInvalidDrive);
    return;
  }
  DosPath current;
  fs_.expand(std::string(1, char('A' + drive)) + ":.", cwd(), current);
  std::string dir = current.dirForm().substr(0, kDosPathSize - 1);
  // The loop runs one step past the text to write the terminating zero.
  for (size_t i = 0; i <= dir.size(); ++i) {
    pc_.poke8(r.ds, uint16_t(r.si + i), i < dir.size() ? uint8_t(dir[i]) : 0);
  }
  r.ax = 0x0100;
  ok(r);
}

void Dos::writeDta(const DosDirEntry& e, uint16_t slot, uint16_t generation, uint32_t next) {
  uint32_t at = dta_.linear();
  for (uint32_t i = 0; i < 21; ++i) pc_.write8(at + i, 0);
  pc_.write16(at, kDtaMarker);
  pc_.write16(at + 2, slot);
  pc_.write16(at + 4, generation);
  // The index is split low word first: 12345h is stored as 2345h, then 0001h, and findNext joins
  // them again.
  pc_.write16(at + 6, uint16_t(next));
  pc_.write16(at + 8, uint16_t(next >> 16));
  pc_.write8(at + kDtaAttr, e.attr);
  pc_.write16(at + kDtaTime, e.time);
  pc_.write16(at + kDtaDate, e.date);
  pc_.write16(at + kDtaSize, uint16_t(e.size));
  pc_.write16(at + kDtaSize + 2, uint16_t(e.size >> 16));
  // A host name longer than 8.3 is cut to what the field holds.
  for (size_t i = 0; i < kDtaNameSize; ++i) {
    // The last byte is kept for the zero, so at most 12 characters are copied; the zeros after a
    // short name also wipe a longer one from the match before.
    pc_.write8(at + kDtaName + uint32_t(i),
               i < e.name.size() && i + 1 < kDtaNameSize ? uint8_t(e.name[i]) : 0);
  }
}

// All matches are collected now and kept in a search slot, while the DTA only records slot,
// generation and position. It does not go through resolve, which refuses wildcards.
void Dos::findFirst(Regs& r) {
  std::string text;
  DosPath path;
  if (!readString(r.ds, r.dx, text) || text.empty()) {
    // An empty name gives 2; one without an end has filled text, so it gives 3.
    fail(r, text.empty() ? dosError::kFileNotFound : dosError::kPathNotFound);
    return;
  }
  if (uint16_t e = expand(text, path)) {
    fail(r, e);
    return;
  }
  if (path.parts.empty()) {
    fail(r, dosError::kPathNotFound);
    return;
  }
  std::string pattern = path.parts.back();
  DosPath dir = path;
  dir.parts.pop_back();
  for (const std::string& part : dir.parts) {
    if (DosFileSystem::hasWildcards(part)) {
      fail(r, dosError::kPathNotFound);
      return;
    }
  }
  HostLookup found = fs_.lookup(dir);
  if (found.error || !found.exists || !found.isDirectory) {
    fail(r, found.error == dosError::kAccessDenied || found.denied ? dosError::kAccessDenied
                                                                   : dosError::kPathNotFound);
    return;
  }
  // Hidden, system and directory entries only when the mask asks for them.
  uint8_t hiddenKinds = dosAttr::kHidden | dosAttr::kSystem | dosAttr::kDirectory;
  Search& s = searches_[nextSearch_];
  // If nothing matches below, the slot and its generation are not advanced, but an older search
  // kept there now finds no entries and ends with 18.
  s.matches.clear();
  for (DosDirEntry& e : DosFileSystem::list(found.host, pattern)) {
    // An entry is dropped when it has one of these three bits and CX lacks it; read-only and
    // archive bits never exclude one.
    if ((e.attr & hiddenKinds & ~r.cx) == 0) s.matches.push_back(std::move(e));
  }
  if (s.matches.empty()) {
    // A folder the user may not list shows nothing: that is access denied.
    fail(r, DosFileSystem::folderDenied(found.host) ? dosError::kAccessDenied
            : DosFileSystem::hasWildcards(pattern)  ? dosError::kNoMoreFiles
                                                    : dosError::kFileNotFound);
    return;
  }
  // Slots are reused in turn, so the 17th successful search takes slot 0 again. The new generation
  // makes a DTA left from the slot's earlier search fail in findNext.
  s.generation = uint16_t(s.generation + 1);
  uint16_t slot = nextSearch_;
  nextSearch_ = uint16_t((nextSearch_ + 1) % kDosSearches);
  writeDta(s.matches[0], slot, s.generation, 1);
  r.ax = 0;
  ok(r);
}

// The position lives in the DTA and not in the slot, so a program can alternate between searches
// by switching DTAs.
void Dos::findNext(Regs& r) {
  uint32_t at = dta_.linear();
  uint16_t slot = pc_.read16(at + 2);
  uint16_t generation = pc_.read16(at + 4);
  uint32_t next = pc_.read16(at + 6) | (uint32_t(pc_.read16(at + 8)) << 16);
  // A DTA that no search of this process wrote has nothing more to give.
  if (pc_.read16(at) != kDtaMarker || slot >= kDosSearches ||
      searches_[slot].generation != generation || next >= searches_[slot].matches.size()) {
    fail(r, dosError::kNoMoreFiles);
    return;
  }
  // After the last match the stored index equals the number of matches, so the next call fails
  // with 18 and leaves the DTA unchanged.
  writeDta(searches_[slot].matches[next], slot, generation, next + 1);
  r.ax = 0;
  ok(r);
}

}  // namespace platform
