/*
 * Holds the bound PC and its display adapter, set together so that both belong to one machine;
 * null clears both.
 */
#include "machine/cpu.h"

#include <cstdio>
#include <cstdlib>

namespace machine {
namespace detail {

platform::Pc* boundPc = nullptr;
platform::Vga* boundVga = nullptr;

void noPcBound() {
  std::fprintf(stderr, "morvel: no PC bound\n");
  std::abort();
}

}  // namespace detail

void bindPc(platform::Pc* p) {
  detail::boundPc = p;
  detail::boundVga = p ? &p->vga() : nullptr;
}

}  // namespace machine
