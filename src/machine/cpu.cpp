#include "machine/cpu.h"

#include <cstdio>
#include <cstdlib>

namespace machine {
namespace {
platform::Pc* boundPc = nullptr;
}

platform::Pc& pc() {
  if (boundPc == nullptr) {
    std::fprintf(stderr, "morvel: no PC bound\n");
    std::abort();
  }
  return *boundPc;
}

void bindPc(platform::Pc* p) { boundPc = p; }

}  // namespace machine
