#pragma once
// The terminal's speaker: the window's sound through SDL's audio alone, where
// SDL is built; without it no device ever plays and the terminal's bell rings.
#include <cstdint>

#ifdef MORVEL_HAVE_SDL
#include "platform/host/sdl/speaker.h"
#endif

namespace platform::term {

#ifdef MORVEL_HAVE_SDL
using Speaker = sdl::Speaker;
#else
struct Speaker {
  bool setTone(bool, uint16_t) { return false; }
  void closeWhenQuiet() {}
  bool open() const { return false; }
};
#endif

}  // namespace platform::term
