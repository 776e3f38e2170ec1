/*
 * Reads DOS text files one line at a time through the small buffer kept in TextFile. assign stores
 * a name, reset opens the file, and readLn and eof both look at characters through peek, which
 * refills the buffer by DOS read calls. An error met while refilling waits in pendingError until
 * readLn returns it.
 */
#include "runtime/text_file.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos_errors.h"
#include "runtime/scratch.h"

namespace runtime {
namespace {

using machine::Regs;
namespace err = platform::dosError;
constexpr uint8_t kCtrlZ = 0x1A;

// The next character without taking it; -1 at the end of the text.
int peek(TextFile& t) {
  // After the end or an unreported error no further read is tried, so repeated calls keep
  // returning -1.
  if (t.bufferPos == t.bufferEnd && !t.endOfData && t.pendingError == 0) {
    Regs r;
    r.ax = 0x3F00;
    r.bx = t.handle;
    r.cx = sizeof t.buffer;
    r.ds = scratch::kSegment;
    r.dx = scratch::kTransfer;
    if (uint16_t e = scratch::dos(r)) {
      t.pendingError = e;
    } else {
      t.bufferEnd = std::min<uint16_t>(r.ax, sizeof t.buffer);
      t.bufferPos = 0;
      std::memcpy(t.buffer, machine::farToHost({scratch::kTransfer, scratch::kSegment}),
                  t.bufferEnd);
      if (t.bufferEnd == 0) t.endOfData = true;
    }
  }
  if (t.bufferPos == t.bufferEnd) return -1;
  uint8_t c = t.buffer[t.bufferPos];
  if (c == kCtrlZ) {
    t.endOfData = true;
    // Dropping the buffered rest makes the end permanent: later calls find an empty buffer and
    // endOfData set.
    t.bufferPos = t.bufferEnd;
    return -1;
  }
  return c;
}

}  // namespace

// A name that does not fit leaves the record unnamed, and reset then answers kPathNotFound.
void assign(TextFile& t, std::string_view name) {
  t = TextFile{};
  if (name.size() <= PathStr::capacity) t.name.assign(name);
}

uint16_t reset(TextFile& t) {
  if (t.mode != fmClosed) close(t);
  if (t.name.empty() || !scratch::putPath(scratch::kPathA, t.name.view()))
    return err::kPathNotFound;
  Regs r;
  r.ax = 0x3D00;
  r.ds = scratch::kSegment;
  r.dx = scratch::kPathA;
  if (uint16_t e = scratch::dos(r)) return e;
  PathStr name = t.name;
  t = TextFile{};
  t.name = name;
  t.handle = r.ax;
  t.mode = fmInput;
  return 0;
}

uint16_t readLn(TextFile& t, CountedString<255>& line) {
  line.length = 0;
  if (t.mode != fmInput) return err::kFileNotOpen;
  for (;;) {
    int c = peek(t);
    if (c < 0) break;
    ++t.bufferPos;
    if (c == '\n') break;
    if (c == '\r') {
      // This look may refill the buffer, so a CR LF pair split between two reads still ends one
      // line.
      if (peek(t) == '\n') ++t.bufferPos;
      break;
    }
    if (line.length < line.capacity) line.chars[line.length++] = uint8_t(c);
  }
  uint16_t e = t.pendingError;
  t.pendingError = 0;
  return e;
}

bool eof(TextFile& t) {
  if (t.mode != fmInput) return true;
  // A read error is not the end: the next readLn reports it.
  return peek(t) < 0 && t.pendingError == 0;
}

uint16_t close(TextFile& t) {
  if (t.mode == fmClosed) return err::kFileNotOpen;
  Regs r;
  r.ax = 0x3E00;
  r.bx = t.handle;
  t.mode = fmClosed;
  return scratch::dos(r);
}

}  // namespace runtime
