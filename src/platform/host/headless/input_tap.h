#pragma once
// What the program receives, at the moment it receives it, from whichever
// front-end hands it over: the session's recording listens here. Every
// front-end calls the tap where it gives the PC a key transition, a pointer
// position, a button change, a close request or a timer tick, and at the
// program's moments of rest.
#include <cstdint>

#include "platform/host/headless/key_names.h"

namespace platform {

class Pc;

class InputTap {
 public:
  virtual ~InputTap() = default;
  // One key transition; `character`: the layout's character for a make
  // (0 for none).
  virtual void key(const ScanBytes& bytes, uint8_t character) = 0;
  virtual void motion(int glassX, int glassY) = 0;
  virtual void button(int button, bool down) = 0;
  virtual void close() = 0;
  virtual void ticks(uint64_t n) = 0;
  // Between begin and end (true, then false) input and ticks reach the
  // program together, before it runs again: the ticks count as the earlier
  // (they may have fallen due while the front-end slept until the input).
  virtual void handOver(bool /*begin*/) {}
  // The program waits for a key with nothing pending.
  virtual void rest(Pc& pc) = 0;
};

// The process's tap, null when nobody listens.
InputTap* inputTap();
void setInputTap(InputTap* tap);

}  // namespace platform
