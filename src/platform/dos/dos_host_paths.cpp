// Morvel's own F1h: the host's name for a DOS path and the DOS name of a host
// path, for the program's runtime, which copies its running executable and
// tidies its folder on the host (things DOS has no call for) yet knows its
// files only by their DOS names.
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_errors.h"

namespace platform {

void Dos::hostPaths(Regs& r) {
  std::string answer;
  if (r.al() == 0x00) {
    // DS:DX a DOS path that exists: its host path, AX = 0 a file, 1 a folder.
    DosPath path;
    HostLookup found;
    if (!resolveExisting(r.ds, r.dx, r, path, found)) return;
    answer = found.host;
    r.ax = found.isDirectory ? 1 : 0;
  } else if (r.al() == 0x01) {
    // DS:DX a host path: its DOS path through the drive map (empty when no
    // drive maps it).
    std::string host;
    if (!readString(r.ds, r.dx, host)) {
      fail(r, dosError::kPathNotFound);
      return;
    }
    answer = fs_.toDos(host);
    if (answer.empty()) {
      fail(r, dosError::kPathNotFound);
      return;
    }
    r.ax = 0;
  } else {
    fail(r, dosError::kInvalidFunction);
    return;
  }
  // ES:DI the buffer of CX bytes for the ASCIIZ answer.
  if (answer.size() >= r.cx) {
    fail(r, dosError::kInsufficientMemory);
    return;
  }
  for (size_t i = 0; i <= answer.size(); ++i) {
    pc_.poke8(r.es, uint16_t(r.di + i), i < answer.size() ? uint8_t(answer[i]) : 0);
  }
  ok(r);
}

}  // namespace platform
