#include "runtime/init.h"

#include "runtime/heap.h"
#include "runtime/status.h"

namespace runtime {

void initRuntime() {
  lastError = 0;
  heapInit();
}

}  // namespace runtime
