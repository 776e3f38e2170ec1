#include "platform/host/core/input_queue.h"

#include <algorithm>

#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/host/core/frame_log.h"
#include "platform/host/headless/input_tap.h"
#include "platform/pc.h"

namespace platform::core {

bool InputQueue::muted() const {
  return muted_ && muted_();
}

void InputQueue::key(ScanBytes bytes, ScanBytes release) {
  if (bytes.empty() || muted()) return;
  Input in;
  in.kind = Input::Kind::Key;
  in.awaitsCharacter = !release.empty();
  in.bytes = std::move(bytes);
  in.release = std::move(release);
  queue_.push_back(std::move(in));
}

bool InputQueue::stroke(const std::vector<ScanBytes>& transitions) {
  if (transitions.empty() || typeAheadFull()) return false;
  for (const ScanBytes& t : transitions) {
    if (t.empty()) continue;
    Input in;
    in.kind = Input::Kind::Key;
    in.bytes = t;
    in.startsKey = &t == &transitions.front();
    queue_.push_back(std::move(in));
  }
  return true;
}

size_t InputQueue::keysWaiting() const {
  return size_t(
      std::count_if(queue_.begin(), queue_.end(), [](const Input& in) { return in.startsKey; }));
}

bool InputQueue::downOnceTaken(int button) const {
  if (button < 0 || button > 1) return false;
  for (auto in = queue_.rbegin(); in != queue_.rend(); ++in) {
    if (in->kind == Input::Kind::Button && in->button == button) return in->down;
  }
  return down_[button];
}

bool InputQueue::typed(uint8_t character) {
  if (queue_.empty() || !queue_.back().awaitsCharacter) return false;
  queue_.back().awaitsCharacter = false;
  queue_.back().character = character;
  return true;
}

void InputQueue::button(int button, bool down) {
  if (button < 0 || button > 1 || muted() || downOnceTaken(button) == down) return;
  // A press counts as a key of the type-ahead; its release always follows.
  if (down && typeAheadFull()) return;
  Input in;
  in.kind = Input::Kind::Button;
  in.button = button;
  in.down = down;
  in.startsKey = down;
  queue_.push_back(in);
}

void InputQueue::motion(Pc& pc, int glassX, int glassY) {
  if (muted()) return;
  if (queue_.empty()) {
    pc.mouse().hostMoved(glassX, glassY);
    if (InputTap* tap = inputTap()) tap->motion(glassX, glassY);
    return;
  }
  // A move behind a move takes its place: moves alone never fill the queue.
  if (queue_.back().kind == Input::Kind::Motion) {
    queue_.back().x = glassX;
    queue_.back().y = glassY;
    return;
  }
  Input in;
  in.kind = Input::Kind::Motion;
  in.x = glassX;
  in.y = glassY;
  queue_.push_back(in);
}

bool InputQueue::releaseWaitsForATick(const Input& in, uint64_t ticks) const {
  return rules_.pressLastsATick && in.kind == Input::Kind::Button && !in.down && down_[in.button] &&
         ticks <= pressedAtTick_;
}

bool InputQueue::deliver(Pc& pc, Poll poll, uint64_t ticks) {
  // Keys and buttons reach the program when it reads its input, not while
  // it waits on the time (a beep, a flash).
  if (!pc.interruptsEnabled() || poll == Poll::Clock || held_) return false;
  bool acted = false;
  while (!queue_.empty()) {
    Input& in = queue_.front();
    if (in.kind != Input::Kind::Motion && acted) break;
    if (releaseWaitsForATick(in, ticks)) break;
    Input taken = std::move(in);
    queue_.pop_front();
    apply(pc, taken, ticks);
    acted = true;
  }
  return acted;
}

void InputQueue::apply(Pc& pc, Input& in, uint64_t ticks) {
  switch (in.kind) {
    case Input::Kind::Key: {
      // The layout's character for the key; the BIOS keeps the US one where
      // the layout has none in the code page, or none at all.
      if (in.character && in.bytes.size() == 1) {
        pc.keyboard().setLayoutCharacter(in.bytes[0], in.character);
      }
      for (uint8_t b : in.bytes) pc.keyboardScanCode(b);
      if (InputTap* tap = inputTap()) tap->key(in.bytes, in.bytes.size() == 1 ? in.character : 0);
      // A break handed over owes nothing more; a repeated make owes one break.
      std::erase(owed_, in.bytes);
      if (!in.release.empty() && std::find(owed_.begin(), owed_.end(), in.release) == owed_.end()) {
        owed_.push_back(std::move(in.release));
      }
      if (log_) log_->write("key");
      break;
    }
    case Input::Kind::Button:
      if (down_[in.button] == in.down) break;
      down_[in.button] = in.down;
      if (in.down) pressedAtTick_ = ticks;
      pc.mouse().hostButton(in.button, in.down);
      if (InputTap* tap = inputTap()) tap->button(in.button, in.down);
      if (log_) log_->write("key");
      break;
    case Input::Kind::Motion:
      pc.mouse().hostMoved(in.x, in.y);
      if (InputTap* tap = inputTap()) tap->motion(in.x, in.y);
      break;
  }
}

void InputQueue::releaseAll(Pc& pc) {
  // Keys still down would stay down for ever in the BIOS flags (a stuck
  // Shift shows the lower view); queued presses belong to the focus that
  // is gone.
  queue_.clear();
  InputTap* tap = inputTap();
  for (const ScanBytes& brk : owed_) {
    for (uint8_t b : brk) pc.keyboardScanCode(b);
    if (tap) tap->key(brk, 0);
  }
  owed_.clear();
  for (int b = 0; b < 2; ++b) {
    if (down_[b]) {
      pc.mouse().hostButton(b, false);
      if (tap) tap->button(b, false);
    }
    down_[b] = false;
  }
}

void InputQueue::close(Pc& pc) {
  pc.requestClose();
  if (InputTap* tap = inputTap()) tap->close();
}

}  // namespace platform::core
