#include "platform/host/sdl/gamepad.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

void PadPointer::axis(int which, int16_t value) {
  if (which < 0 || which > 1) return;
  const double v = value, mag = std::abs(v);
  axis_[which] = mag <= kDeadZone ? 0 : std::copysign((mag - kDeadZone) / (32767.0 - kDeadZone), v);
  axis_[which] = std::clamp(axis_[which], -1.0, 1.0);
}

void PadPointer::dpad(Direction d, bool down) {
  dpad_[d] = down;
}

void PadPointer::reset() {
  *this = PadPointer();
}

bool PadPointer::moving() const {
  return axis_[0] != 0 || axis_[1] != 0 || dpad_[Left] || dpad_[Right] || dpad_[Up] || dpad_[Down];
}

void PadPointer::step(double seconds, int& dx, int& dy) {
  dx = dy = 0;
  if (!moving()) {
    held_ = 0;
    carryX_ = carryY_ = 0;
    return;
  }
  // A long stall (the program busy) is not a long push.
  seconds = std::clamp(seconds, 0.0, 0.1);
  held_ += seconds;
  double x = axis_[0] + (dpad_[Right] ? 1 : 0) - (dpad_[Left] ? 1 : 0);
  double y = axis_[1] + (dpad_[Down] ? 1 : 0) - (dpad_[Up] ? 1 : 0);
  x = std::clamp(x, -1.0, 1.0);
  y = std::clamp(y, -1.0, 1.0);
  // Squared, so that a small push aims finely; the ramp starts at a tenth
  // of the speed, so that a tap moves a pixel or two.
  const double ramp = std::min(1.0, 0.1 + 0.9 * held_ / kRampSeconds);
  const double speed = kTopSpeed * ramp;
  carryX_ += std::copysign(x * x, x) * speed * seconds;
  carryY_ += std::copysign(y * y, y) * speed * seconds;
  dx = int(carryX_);
  dy = int(carryY_);
  carryX_ -= dx;
  carryY_ -= dy;
}

}  // namespace platform::sdl
