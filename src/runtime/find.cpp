/*
 * Runs directory searches through the DTA in scratch memory and copies each match into a
 * SearchRec. The DTA is shared by all searches, so a search keeps its state in its own record and
 * findNext puts it back. findFirst must have filled the record before findNext uses it.
 */
#include "runtime/find.h"

#include "platform/dos/dos_errors.h"
#include "runtime/scratch.h"
#include "runtime/status.h"

namespace runtime {
namespace {

using machine::Regs;

void useDta() {
  Regs r;
  r.ax = 0x1A00;
  r.ds = scratch::kSegment;
  r.dx = scratch::kDta;
  scratch::dos(r);
}

uint8_t dtaByte(uint16_t i) {
  return machine::peekB(scratch::kSegment, uint16_t(scratch::kDta + i));
}
uint16_t dtaWord(uint16_t i) {
  return machine::peekW(scratch::kSegment, uint16_t(scratch::kDta + i));
}

void takeDta(SearchRec& s) {
  for (uint16_t i = 0; i < 21; ++i) s.fill[i] = dtaByte(i);
  s.attr = dtaByte(0x15);
  // DOS stores the low word first: time at 16h, date at 18h, then the size at 1Ah and 1Ch.
  s.time = uint32_t(dtaWord(0x16)) | (uint32_t(dtaWord(0x18)) << 16);
  s.size = uint32_t(dtaWord(0x1A)) | (uint32_t(dtaWord(0x1C)) << 16);
  s.name.length = 0;
  // The name ends at a NUL or after 12 characters, the room for "MV0192.EXE" and the like.
  for (uint16_t i = 0; i < 12 && dtaByte(uint16_t(0x1E + i)) != 0; ++i) {
    s.name.chars[s.name.length++] = dtaByte(uint16_t(0x1E + i));
  }
}

}  // namespace

uint16_t findFirst(std::string_view path, uint8_t attributes, SearchRec& s) {
  if (!scratch::putPath(scratch::kPathA, path)) return platform::dosError::kPathNotFound;
  useDta();
  Regs r;
  r.ax = 0x4E00;
  r.cx = attributes;
  r.ds = scratch::kSegment;
  r.dx = scratch::kPathA;
  if (uint16_t e = scratch::dos(r)) return e;
  takeDta(s);
  return 0;
}

uint16_t findNext(SearchRec& s) {
  useDta();
  // Restoring the state lets searches interleave, as another one may have overwritten the DTA
  // since.
  for (uint16_t i = 0; i < 21; ++i) {
    machine::pokeB(scratch::kSegment, uint16_t(scratch::kDta + i), s.fill[i]);
  }
  Regs r;
  r.ax = 0x4F00;
  if (uint16_t e = scratch::dos(r)) return e;
  takeDta(s);
  return 0;
}

bool fileExists(std::string_view path) {
  SearchRec found;
  // The mask includes directories, so a folder's name also counts as existing.
  lastError = findFirst(path, faAttr::kAnyFile, found);
  return lastError == 0;
}

}  // namespace runtime
