#pragma once
// The automation script: parsed into one flat list of actions a run section,
// each action being one hardware event or one file to write, played one at a
// time at the program's input polls. Shared by the headless host (virtual
// time) and the window (real time): the host calls step() at every input
// idle and tickPassed() at every timer tick it lets pass.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/headless/key_names.h"
#include "platform/pc.h"

namespace platform {

struct ScriptAction {
  enum class Kind : uint8_t {
    Key,
    Move,
    Button,
    Close,
    Wait,
    Shot,
    Canvas,
    Text,
    Sounds,
    Quit,
    Expect
  };
  Kind kind = Kind::Quit;
  int line = 0;           // line of the script it came from
  ScanBytes bytes;        // Key: the bytes of one key transition
  uint8_t character = 0;  // Key: the layout's character for a make, 0 for the US one
  uint64_t digest = 0;    // Expect
  int x = 0, y = 0;       // Move
  int button = 0;         // Button: 0 left, 1 right
  bool down = false;
  uint32_t ticks = 0;  // Wait
  std::string file;    // Shot, Canvas, Text, Sounds
};

class ScriptRunner {
 public:
  // Reads and checks a whole script. On failure returns false with
  // "<path> line N: <reason>" in `error`.
  bool parse(const std::string& path, std::string& error);
  // The same from text already read; `name` stands for the path in messages.
  bool parseText(const std::string& text, const std::string& name, std::string& error);

  size_t sectionCount() const { return sections_.size(); }
  const std::vector<ScriptAction>& section(size_t n) const { return sections_[n]; }
  // Plays section n from its start; a section past the last plays nothing,
  // so the first input poll ends the process.
  void selectSection(size_t n);
  size_t currentSection() const { return section_; }
  // The time of day (BIOS ticks since midnight) section n starts at, as its
  // `clock` line says; -1 for none. A section with one is a recording,
  // played exactly: its ticks pass in its waits only (see wantsTicks).
  int64_t sectionClock(size_t n) const { return n < clocks_.size() ? clocks_[n] : -1; }
  bool exact() const { return sectionClock(section_) >= 0; }
  // The PC section n was recorded on (its `pc` line, as MORVEL_PC options),
  // "" for any.
  const std::string& sectionPc(size_t n) const {
    static const std::string none;
    return n < pcs_.size() ? pcs_[n] : none;
  }
  // Exact play: the script waits for ticks now. Otherwise the program
  // reaches what comes next without any, as it did when it was recorded.
  bool wantsTicks() const { return ticksWanted() > 0; }
  // How many: what is left of the wait under way.
  uint32_t ticksWanted() const;
  // An `expect` that did not match ends the process with this status.
  static constexpr int kExpectationFailed = 4;
  // The caller ends the section itself (the console hangs its program up and
  // the session goes on): step then returns false at the section's end,
  // however the section's last line was played, instead of ending the process.
  void leaveSectionEndToCaller() { endsProcess_ = false; }

  // The program polled for input and found none. Does what the script says
  // next and returns true when it acted (no time may pass at this idle);
  // false while a wait is under way, so that the host lets time pass.
  // When the script has run out, ends the process with status 3 (unless
  // the section's end is left to the caller); when a file cannot be
  // written or a move is off the picture, with status 2; with no script at
  // all, with status 1.
  // `steady`: the program is at rest, waiting for a key with nothing
  // pending. Otherwise (a read of the mouse, a first check of the keyboard)
  // input events act but dumps and the end of the script wait for a steady
  // point.
  bool step(Pc& pc, bool steady = true);
  // The host let `n` timer ticks pass.
  void tickPassed(uint32_t n = 1) {
    ticksWaited_ = n > ~ticksWaited_ ? ~0u : ticksWaited_ + n;
    ticksSinceRelease_ = n > ~ticksSinceRelease_ ? ~0u : ticksSinceRelease_ + n;
    ticksSinceAction_ = n > ~ticksSinceAction_ ? ~0u : ticksSinceAction_ + n;
    // Time the script spends waiting for the program, not in a wait of its own.
    if (!waiting_) ticksStalled_ = n > ~ticksStalled_ ? ~0u : ticksStalled_ + n;
  }
  // A program that never waits for a key again (it only reads the mouse,
  // or only the clock) cannot take the script's next input, dump or end:
  // after kMaxTicksStalled ticks of that, the process ends with status 3 and
  // says why.
  static constexpr uint32_t kMaxTicksStalled = 20000;  // about 18 minutes of PC time
  void endIfStalled(Pc& pc);

  // True once every action of the section has been done.
  bool finished() const { return next_ >= actions_.size(); }
  // True when what comes next should happen while the program waits for a
  // key, not in passing: a screen or sound dump, quit or the end of the
  // script; and the mouse after a key or a release (see restWanted_).
  bool nextWantsSteadyPoint() const {
    if (finished()) return true;
    ScriptAction::Kind k = actions_[next_].kind;
    if (restWanted_ && (k == ScriptAction::Kind::Move || k == ScriptAction::Kind::Button)) {
      return true;
    }
    return k == ScriptAction::Kind::Shot || k == ScriptAction::Kind::Canvas ||
           k == ScriptAction::Kind::Text || k == ScriptAction::Kind::Sounds ||
           k == ScriptAction::Kind::Expect || k == ScriptAction::Kind::Quit;
  }

 private:
  bool parseLine(const std::string& line, int number, std::vector<ScriptAction>& out,
                 std::string& error);
  bool act(Pc& pc, const ScriptAction& a);
  // The driver's position of a Move's pixel of the picture shown; false
  // with the reason when the pixel lies outside it.
  bool pictureToGlass(Pc& pc, const ScriptAction& a, int& gx, int& gy, std::string& error);

  std::string name_;
  void checkExpectation(Pc& pc, const ScriptAction& a);

  std::vector<std::vector<ScriptAction>> sections_;
  std::vector<int64_t> clocks_;   // a section's `clock`, -1 for none
  std::vector<std::string> pcs_;  // a section's `pc`
  std::vector<ScriptAction> actions_;
  size_t section_ = 0;
  size_t next_ = 0;
  bool waiting_ = false;
  bool endsProcess_ = true;
  uint32_t ticksWaited_ = 0;
  uint32_t ticksSinceRelease_ = ~0u;
  uint32_t ticksStalled_ = 0;
  uint32_t ticksSinceAction_ = 0;
  // A key waits in the BIOS buffer until the program takes it, but the mouse
  // changes the driver's state at once: after a key or a button's release,
  // the pointer stays until the program has done what they asked and come to
  // rest, or the move lands on the screen before (and is lost with it) or
  // moves the release off the button it was made on.
  bool restWanted_ = false;
  // The size of the picture shown, and the display registers it was taken at.
  uint32_t pictureMode_ = 0;
  int pictureWidth_ = 0, pictureHeight_ = 0;
};

}  // namespace platform
