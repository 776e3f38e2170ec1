#pragma once
// The queue that hands the user's input to the program. A front-end puts in
// what its device reported, already as the PC's input (scan-code bytes,
// button changes, pointer positions on the glass); the program gets it only
// at its input polls, one key transition or button change at a time, so
// that a quick keystroke or click is seen down before it is up, and a click
// made while the program only waits for the clock reaches it when it next
// reads the mouse.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/host/host.h"

namespace platform {
class Pc;
}

namespace platform::core {

class FrameLog;

using ScanBytes = std::vector<uint8_t>;

class InputQueue {
 public:
  struct Rules {
    // A button released before a tick passed with it down stays down until
    // one has: a quick click that comes in one read is still seen by a
    // program that samples the buttons on the clock.
    bool pressLastsATick = false;
    // At most this many keys (a key's first transition, a button press)
    // wait for the program; more are dropped whole. 0: no bound.
    size_t typeAhead = 0;
  };
  InputQueue() = default;
  explicit InputQueue(Rules rules) : rules_(rules) {}
  void setLog(FrameLog* log) { log_ = log; }

  // One key transition. `release`: for a make, the break that undoes it,
  // owed once the make is handed over, should the device lose the keyboard
  // (empty: the device keeps its own account); such a make awaits its
  // character (typed).
  void key(ScanBytes bytes, ScanBytes release = {});
  // One key's transitions (a stroke, or a press alone), counted as one key
  // of the type-ahead: false, and nothing queued, when there are none or
  // the type-ahead is full.
  bool stroke(const std::vector<ScanBytes>& transitions);
  // The character the user's layout typed with the key just put in (code
  // page 437): the BIOS keeps it for that key. False, and nothing kept, when
  // the last input is no make that awaits one.
  bool typed(uint8_t character);
  // A change of a button; one that changes nothing once the queue has been
  // taken is none, and a press beyond the type-ahead is dropped.
  void button(int button, bool down);
  // The pointer moved: straight to the driver while nothing waits, else in
  // its place behind what waits, which it must not overtake (a move right
  // behind another replaces it).
  void motion(Pc& pc, int glassX, int glassY);

  // While held (the front-end cannot show what input would do) nothing is
  // handed over.
  void hold(bool held) { held_ = held; }
  // While `muted()` the device's keys, buttons and pointer are dropped as
  // they come (a recording plays).
  void mute(std::function<bool()> muted) { muted_ = std::move(muted); }

  // At an idle point of the program's `poll`: hands over the next key
  // transition or button change with the motion that follows it. `ticks`:
  // the front-end's count of ticks raised. True when anything was handed.
  bool deliver(Pc& pc, Poll poll, uint64_t ticks);

  // The device lost the keyboard and pointer: what waits is dropped, and
  // what the program was given down is released at once.
  void releaseAll(Pc& pc);
  // A request to close (the window's close button, a hang-up), told to the
  // program at once: it decides what a close means.
  void close(Pc& pc);
  // Whether a button is down once the queue has been taken.
  bool downOnceTaken(int button) const;
  // The keys waiting, as the type-ahead counts them.
  size_t keysWaiting() const;

  bool empty() const { return queue_.empty(); }
  size_t size() const { return queue_.size(); }

 private:
  struct Input {
    enum class Kind : uint8_t { Key, Button, Motion } kind = Kind::Key;
    ScanBytes bytes, release;  // Key
    uint8_t character = 0;     // Key: the layout's character, 0 for none
    bool awaitsCharacter = false;
    bool startsKey = false;  // counts as a key of the type-ahead
    int button = 0;          // Button
    bool down = false;
    int x = 0, y = 0;  // Motion
  };
  void apply(Pc& pc, Input& in, uint64_t ticks);
  bool muted() const;
  bool typeAheadFull() const { return rules_.typeAhead > 0 && keysWaiting() >= rules_.typeAhead; }
  bool releaseWaitsForATick(const Input& in, uint64_t ticks) const;

  Rules rules_;
  FrameLog* log_ = nullptr;
  std::deque<Input> queue_;
  bool held_ = false;
  std::function<bool()> muted_;
  bool down_[2] = {false, false};
  uint64_t pressedAtTick_ = 0;
  std::vector<ScanBytes> owed_;  // breaks of makes handed over
};

}  // namespace platform::core
