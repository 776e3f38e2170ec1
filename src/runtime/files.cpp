/*
 * Turns record-based file operations into int 21h calls. Names go into the scratch path buffers
 * and file data passes through the one transfer buffer, so two operations must not overlap. A File
 * goes from assign to an opening function, which sets handle, record size and mode together, and
 * then to close. Operations on an open file check the mode first; DOS counts in bytes, and the
 * record size converts to and from records here.
 */
#include "runtime/files.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_errors.h"
#include "runtime/scratch.h"

namespace runtime {
namespace {

using machine::Regs;
using platform::FarPtr;
namespace err = platform::dosError;

// A mode value other than these three counts as closed, so the handle beside it is not used.
bool isOpen(const File& f) {
  return f.mode == fmInput || f.mode == fmOutput || f.mode == fmInOut;
}

uint16_t putName(const File& f) {
  if (f.name.empty() || !scratch::putPath(scratch::kPathA, f.name.view()))
    return err::kPathNotFound;
  return 0;
}

// The opening functions differ only in the service, AL and the mode to keep. An open file is
// closed first, and the fields of `f` change only after DOS succeeds, so a failed open leaves it
// closed.
uint16_t open(File& f, uint16_t recordSize, uint8_t function, uint8_t al, uint16_t mode) {
  if (isOpen(f)) close(f);
  // Later calls divide by the record size, so zero must not get into the record.
  if (recordSize == 0) return err::kInvalidFunction;
  if (uint16_t e = putName(f)) return e;
  Regs r;
  r.ax = uint16_t((function << 8) | al);
  // The creating services take file attributes in CX; zero makes a plain file.
  r.cx = 0;
  r.ds = scratch::kSegment;
  r.dx = scratch::kPathA;
  if (uint16_t e = scratch::dos(r)) return e;
  f.handle = r.ax;
  f.recordSize = recordSize;
  f.mode = mode;
  return 0;
}

// `how` is the origin: 0 the start, 1 the current position, 2 the end. The offset is split over
// CX:DX and the new position comes back in DX:AX: 12345h goes out as CX 1 and DX 2345h.
uint16_t seekTo(File& f, uint8_t how, uint32_t offset, uint32_t& at) {
  Regs r;
  r.ax = uint16_t(0x4200 | how);
  r.bx = f.handle;
  r.cx = uint16_t(offset >> 16);
  r.dx = uint16_t(offset);
  if (uint16_t e = scratch::dos(r)) return e;
  at = (uint32_t(r.dx) << 16) | r.ax;
  return 0;
}

uint8_t* transfer() {
  return machine::farToHost(FarPtr{scratch::kTransfer, scratch::kSegment});
}

// Moves `bytes` through the transfer buffer; `done` counts what went.
uint16_t move(File& f, uint8_t function, uint8_t* data, uint32_t bytes, uint32_t& done) {
  done = 0;
  while (done < bytes) {
    // At most 8000h bytes fit the buffer: 70000 bytes go as 32768, 32768 and 4464.
    uint16_t chunk = uint16_t(std::min<uint32_t>(bytes - done, scratch::kTransferSize));
    if (function == 0x40) std::memcpy(transfer(), data + done, chunk);
    Regs r;
    r.ax = uint16_t(function << 8);
    r.bx = f.handle;
    r.cx = chunk;
    r.ds = scratch::kSegment;
    r.dx = scratch::kTransfer;
    if (uint16_t e = scratch::dos(r)) return e;
    // The bound keeps the copy below inside the caller's buffer.
    uint16_t moved = std::min(r.ax, chunk);
    if (function == 0x3F) std::memcpy(data + done, transfer(), moved);
    done += moved;
    // A short count means the end of the file or a full disk, so the loop stops without an error;
    // the callers judge it from `done`.
    if (moved < chunk) break;
  }
  return 0;
}

}  // namespace

void assign(File& f, std::string_view name) {
  // An old handle is forgotten here, not closed, so close an open file before assigning.
  f = File{};
  if (name.size() <= PathStr::capacity) f.name.assign(name);
}

uint16_t reset(File& f, uint16_t recordSize, OpenMode mode) {
  bool readOnly = mode == OpenMode::Read;
  return open(f, recordSize, 0x3D, readOnly ? 0 : 2, readOnly ? fmInput : fmInOut);
}

uint16_t rewrite(File& f, uint16_t recordSize) {
  return open(f, recordSize, 0x3C, 0, fmInOut);
}

uint16_t rewriteNew(File& f, uint16_t recordSize) {
  return open(f, recordSize, 0x5B, 0, fmInOut);
}

uint16_t blockRead(File& f, void* buffer, uint16_t count, uint16_t* result) {
  if (result) *result = 0;
  if (!isOpen(f)) return err::kFileNotOpen;
  uint32_t done = 0;
  // Widened before multiplying: 65535 * 65535 still fits 32 bits.
  uint32_t bytes = uint32_t(count) * f.recordSize;
  uint16_t e = move(f, 0x3F, static_cast<uint8_t*>(buffer), bytes, done);
  // Set even when the move failed, so the caller learns what arrived before the error. 300 bytes
  // with records of 128 count as 2.
  if (result) *result = uint16_t(done / f.recordSize);
  if (e) return e;
  return result == nullptr && done < bytes ? err::kDiskReadError : 0;
}

uint16_t blockWrite(File& f, const void* buffer, uint16_t count, uint16_t* result) {
  if (result) *result = 0;
  if (!isOpen(f)) return err::kFileNotOpen;
  uint32_t done = 0;
  uint32_t bytes = uint32_t(count) * f.recordSize;
  // The data only leaves through the transfer buffer; it is never written to.
  uint16_t e =
      move(f, 0x40, const_cast<uint8_t*>(static_cast<const uint8_t*>(buffer)), bytes, done);
  if (result) *result = uint16_t(done / f.recordSize);
  if (e) return e;
  return result == nullptr && done < bytes ? err::kDiskWriteError : 0;
}

uint16_t seek(File& f, uint32_t record) {
  if (!isOpen(f)) return err::kFileNotOpen;
  uint32_t at = 0;
  return seekTo(f, 0, record * f.recordSize, at);
}

uint16_t fileSize(File& f, uint32_t& records) {
  records = 0;
  if (!isOpen(f)) return err::kFileNotOpen;
  uint32_t here = 0, end = 0;
  // Measuring moves the file pointer to the end, so the position is taken first and put back last.
  if (uint16_t e = seekTo(f, 1, 0, here)) return e;
  if (uint16_t e = seekTo(f, 2, 0, end)) return e;
  if (uint16_t e = seekTo(f, 0, here, here)) return e;
  records = end / f.recordSize;
  return 0;
}

uint16_t filePos(File& f, uint32_t& record) {
  record = 0;
  if (!isOpen(f)) return err::kFileNotOpen;
  uint32_t here = 0;
  if (uint16_t e = seekTo(f, 1, 0, here)) return e;
  record = here / f.recordSize;
  return 0;
}

uint16_t close(File& f) {
  if (!isOpen(f)) return err::kFileNotOpen;
  Regs r;
  r.ax = 0x3E00;
  r.bx = f.handle;
  // Closed whatever DOS answers, so the handle is not used again after an error.
  f.mode = fmClosed;
  return scratch::dos(r);
}

uint16_t commit(File& f) {
  if (!isOpen(f)) return err::kFileNotOpen;
  Regs r;
  r.ax = 0x6800;
  r.bx = f.handle;
  return scratch::dos(r);
}

uint16_t erase(File& f) {
  if (uint16_t e = putName(f)) return e;
  Regs r;
  r.ax = 0x4100;
  r.ds = scratch::kSegment;
  r.dx = scratch::kPathA;
  return scratch::dos(r);
}

namespace {

// DOS needs both names at once, the old at DS:DX and the new at ES:DI, hence two path buffers. `f`
// takes the new name only after success and otherwise still names the old file.
uint16_t renameWith(File& f, std::string_view newName, uint16_t ax) {
  if (uint16_t e = putName(f)) return e;
  if (newName.empty() || newName.size() > PathStr::capacity ||
      !scratch::putPath(scratch::kPathB, newName))
    return err::kPathNotFound;
  Regs r;
  r.ax = ax;
  r.ds = scratch::kSegment;
  r.dx = scratch::kPathA;
  r.es = scratch::kSegment;
  r.di = scratch::kPathB;
  if (uint16_t e = scratch::dos(r)) return e;
  f.name.assign(newName);
  return 0;
}

}  // namespace

uint16_t rename(File& f, std::string_view newName) {
  return renameWith(f, newName, 0x5600);
}

uint16_t moveIntoPlace(File& f, std::string_view newName, bool replace) {
  // AL 0 lets an existing file be replaced, 1 refuses it.
  return renameWith(f, newName, uint16_t((platform::kMoveIntoPlace << 8) | (replace ? 0 : 1)));
}

}  // namespace runtime
