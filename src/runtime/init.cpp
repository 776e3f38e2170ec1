#include "runtime/init.h"

#include "machine/cpu.h"
#include "runtime/heap.h"
#include "runtime/status.h"

namespace runtime {

void initRuntime() {
  lastError = 0;
  heapInit();
}

void halt(uint8_t code) {
  machine::Regs r;
  r.setAh(0x4C);
  r.setAl(code);
  machine::intr(0x21, r);
  __builtin_unreachable();  // DOS does not come back from 4Ch
}

}  // namespace runtime
