/*
 * Asks DOS function F1h to translate between DOS paths and host paths. Both directions share
 * askDos, which uses path buffer A for the question and the transfer buffer for the answer, so
 * file data left there is lost.
 */
#include "runtime/host_paths.h"

#include "runtime/scratch.h"

namespace runtime {
namespace {

constexpr uint8_t kHostPaths = 0xF1;

// Calls F1h with the text in path buffer A; the answer in the transfer buffer.
uint16_t askDos(uint8_t function, std::string_view text, std::string& answer, uint16_t& kind) {
  if (!scratch::putPath(scratch::kPathA, text)) return 3;
  machine::Regs r;
  r.setAh(kHostPaths);
  r.setAl(function);
  r.ds = scratch::kSegment;
  r.dx = scratch::kPathA;
  r.es = scratch::kSegment;
  r.di = scratch::kTransfer;
  r.cx = scratch::kTransferSize;
  if (uint16_t e = scratch::dos(r)) return e;
  kind = r.ax;
  answer.clear();
  // The answer ends at a NUL; the bound stops the loop at the buffer's end when there is none.
  for (uint16_t i = 0; i < scratch::kTransferSize; ++i) {
    const uint8_t c = machine::peekB(scratch::kSegment, uint16_t(scratch::kTransfer + i));
    if (c == 0) break;
    answer += char(c);
  }
  return 0;
}

}  // namespace

uint16_t hostPathOf(std::string_view dosPath, std::string& host, bool& isDirectory) {
  uint16_t kind = 0;
  if (uint16_t e = askDos(0x00, dosPath, host, kind)) return e;
  // AX tells the kind of the path found; 1 is a directory.
  isDirectory = kind == 1;
  return 0;
}

std::string dosPathOf(std::string_view hostPath) {
  std::string dos;
  uint16_t kind = 0;
  return askDos(0x01, hostPath, dos, kind) == 0 ? dos : std::string();
}

}  // namespace runtime
