#pragma once
// A game controller as the mouse: the stick (and the d-pad) moves the
// pointer, faster the further it is pushed and the longer it is held.
#include <cstdint>

namespace platform::sdl {

class PadPointer {
 public:
  enum Direction { Left, Right, Up, Down };
  // A stick axis (0 across, 1 down) at SDL's -32768..32767.
  void axis(int which, int16_t value);
  void dpad(Direction d, bool down);
  // Everything let go (the controller gone, the window's focus lost).
  void reset();
  bool moving() const;
  // The pointer's move, in whole glass pixels, over the `seconds` since the
  // last step; the fractions carry over to the next.
  void step(double seconds, int& dx, int& dy);

  // Pushed less than this, the stick is at rest: sticks never centre exactly.
  static constexpr int kDeadZone = 8000;
  // Glass pixels a second at full push after the ramp, and the ramp's time.
  static constexpr double kTopSpeed = 900;
  static constexpr double kRampSeconds = 0.6;

 private:
  double axis_[2] = {0, 0};  // -1..1 beyond the dead zone
  bool dpad_[4] = {false, false, false, false};
  double held_ = 0;  // seconds the pointer has been moving
  double carryX_ = 0, carryY_ = 0;
};

}  // namespace platform::sdl
