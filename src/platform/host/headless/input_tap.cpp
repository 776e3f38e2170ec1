/*
 * Holds the process's one tap pointer, null at first, never owned.
 */
#include "platform/host/headless/input_tap.h"

namespace platform {
namespace {
InputTap* tap = nullptr;
}

InputTap* inputTap() {
  return tap;
}

void setInputTap(InputTap* t) {
  tap = t;
}

}  // namespace platform
