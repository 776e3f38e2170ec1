/*
 * Turns the text of an input script into lists of actions, one list for each run section, and
 * plays the selected list against the emulated PC. parseText splits the text into lines and keeps
 * sections_, clocks_ and pcs_ the same length; parseLine turns one line into zero or more actions.
 * selectSection copies a section into actions_, and step then walks it with next_, handling waits
 * itself and passing the other actions to act. The tick counters that tickPassed raises between
 * polls decide when a wait or a press may go on. A section with a clock is exact: it skips the
 * pauses and position conversion that other sections get.
 */
#include "platform/host/headless/script_runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/printable.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/host/headless/input_tap.h"
#include "platform/host/headless/screen_dumps.h"
#include "platform/vga/vga.h"

namespace platform {
namespace {

// 16777216 bytes. The message in readFile spells this limit out as 16 MiB, so the two must change
// together.
constexpr size_t kMaxScriptSize = 16 << 20;
// The largest number of nine digits, which is also the longest word parseNumber takes.
constexpr uint32_t kMaxWaitTicks = 999999999;
// Ticks between a release and the next press: the program must have seen the
// button up in every loop that reads it before the next click comes.
constexpr uint32_t kTicksAfterRelease = 4;
// These limits catch impossible positions while parsing; pictureToGlass later checks against the
// picture that is really shown.
constexpr uint32_t kMaxPictureWidth = 720;
constexpr uint32_t kMaxPictureHeight = 480;
// The mouse driver's positions: 640 wide, and 8 to a character cell.
constexpr int kGlassWidth = 640;
constexpr int kDriverCell = 8;

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// The words of a line; a word that starts with # begins a comment.
std::vector<std::string> wordsOf(const std::string& line) {
  // A # counts as a comment only where a word would start, so "a#b" stays one word while "a #b"
  // gives just "a".
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i >= line.size() || line[i] == '#') break;
    size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool parseNumber(const std::string& word, uint32_t max, uint32_t& value) {
  // Nine digits at most keep the sum below within 32 bits: 999999999 is less than 4294967295.
  // Leading zeros count towards the nine.
  if (word.empty() || word.size() > 9) return false;
  value = 0;
  for (char c : word) {
    // Signs and blanks are refused too. After a failure value may hold a partial number, so
    // callers must look at the result first.
    if (c < '0' || c > '9') return false;
    value = value * 10 + uint32_t(c - '0');
  }
  return value <= max;
}

bool parseButton(const std::string& word, int& button) {
  if (word == "left") {
    button = 0;
  } else if (word == "right") {
    button = 1;
  } else {
    return false;
  }
  return true;
}

// The rest of the line after the command word, without its comment and the
// blanks around it: a file name may hold blanks of its own.
std::string restOfLine(const std::string& line, const std::string& command) {
  // Only blanks can stand before the command word, so the first match is the command itself. For
  // "shot my pic.png  # first" the result is "my pic.png"; in "shot a#b.png" the # has no blank
  // before it and stays part of the name.
  size_t start = line.find(command) + command.size();
  size_t end = start;
  for (size_t i = start; i < line.size(); ++i) {
    if (line[i] == '#' && isBlank(line[i - 1])) break;
    // end moves only past characters that are not blank, which drops trailing blanks but keeps
    // those inside the name.
    if (!isBlank(line[i])) end = i + 1;
  }
  while (start < end && isBlank(line[start])) ++start;
  return line.substr(start, end - start);
}

bool readFile(const std::string& path, std::string& text, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read the input script " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // The size from fstat sets the buffer below, so it must belong to a regular file: a pipe or a
  // terminal has no length to rely on.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > kMaxScriptSize) {
    ::close(fd);
    error = "the input script " + path + " is not a regular file of at most 16 MiB";
    return false;
  }
  text.resize(size_t(st.st_size));
  size_t got = 0;
  // read may return fewer bytes than asked for or be interrupted by a signal, so it is repeated
  // until the buffer is full or the file ends.
  while (got < text.size()) {
    ssize_t n = ::read(fd, &text[got], text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  // A file that became shorter since fstat leaves unused room at the end, which would otherwise be
  // parsed as zero bytes.
  text.resize(got);
  return true;
}

}  // namespace

bool ScriptRunner::parse(const std::string& path, std::string& error) {
  std::string text;
  if (!readFile(path, text, error)) return false;
  return parseText(text, path, error);
}

// Starts with one empty section, so a script without "---" is a single run. Settings and actions
// go to the last section, which is why a clock or pc line belongs to the section it stands in.
bool ScriptRunner::parseText(const std::string& text, const std::string& name, std::string& error) {
  name_ = name;
  sections_.assign(1, {});
  clocks_.assign(1, -1);
  pcs_.assign(1, "");
  int number = 0;
  size_t at = 0;
  while (at < text.size()) {
    // The last line needs no newline: end becomes the text's size and at then passes it, which
    // ends the loop. A final newline adds no extra line.
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    // Accepts scripts with CR LF line ends; the CR would otherwise become part of the last word or
    // of typed text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words = wordsOf(line);
    if (words.size() == 1 && words[0] == "---") {
      // All three lists grow together, because a section's number is the index into each of them.
      sections_.emplace_back();
      clocks_.push_back(-1);
      pcs_.emplace_back();
      continue;
    }
    std::string why;
    bool parsed;
    if (!words.empty() && words[0] == "clock") {
      // Ticks since midnight: a day has 1573040 of them.
      uint32_t ticks = 0;
      // 0x1800AF is 1573039, the last tick of the day. Setting a clock, even 0, makes the section
      // exact, since only -1 stands for none.
      parsed = words.size() == 2 && parseNumber(words[1], 0x1800AF, ticks);
      if (!parsed) why = "clock: give the time of day in ticks since midnight, 0-1573039";
      clocks_.back() = ticks;
    } else if (!words.empty() && words[0] == "pc") {
      // The machine only: a recording names no host folder.
      PcConfig config;
      // Tests run from left to right, so parsePcConfig sees only a single word without "drive." in
      // it. If an earlier test fails, why is still empty and the general message below is used.
      parsed = words.size() == 2 && words[1].find("drive.") == std::string::npos &&
               parsePcConfig(words[1], config, why);
      if (!parsed && why.empty()) why = "pc: give the options adapter=, display=, mouse=, disks=";
      // Without an argument the index falls back to 0 to stay inside words; the line has failed by
      // then and parsing stops.
      pcs_.back() = words[1 < words.size() ? 1 : 0];
    } else {
      parsed = parseLine(line, number, sections_.back(), why);
    }
    if (!parsed) {
      error = name + " line " + std::to_string(number) + ": " + printable(why);
      // A script with an error plays nothing at all, not even the lines before the error:
      // selecting section 0 of an empty list also empties actions_.
      sections_.clear();
      selectSection(0);
      return false;
    }
  }
  // Needed even for a single section, because step plays the copy in actions_ and not sections_
  // itself.
  selectSection(0);
  return true;
}

// One line may append several actions, each with the line's number for later messages. "click left
// 100 50" becomes a Move to 100,50, a Button down and a Button up. Blank and comment lines append
// none and succeed.
bool ScriptRunner::parseLine(const std::string& line, int number, std::vector<ScriptAction>& out,
                             std::string& error) {
  std::vector<std::string> words = wordsOf(line);
  if (words.empty()) return true;
  const std::string& command = words[0];
  // The one action that the helpers below fill in and append by copy. Fields set for an earlier
  // copy stay set in the next, which is harmless because act reads just the fields that belong to
  // the kind.
  ScriptAction a;
  a.line = number;
  // Counts the words after the command, so arguments(1, 1) means exactly one.
  auto arguments = [&](size_t least, size_t most) {
    size_t n = words.size() - 1;
    if (n >= least && n <= most) return true;
    error = command + (n < least ? ": missing argument" : ": too many arguments");
    return false;
  };
  auto addKeys = [&](const std::vector<ScanBytes>& events) {
    for (const ScanBytes& e : events) {
      a.kind = ScriptAction::Kind::Key;
      a.bytes = e;
      out.push_back(a);
    }
  };
  auto addMove = [&](const std::string& x, const std::string& y) {
    // A pixel of the largest picture (720 wide in text modes, 480 high in
    // the graphics mode); the one shown when it acts is checked then.
    uint32_t vx, vy;
    if (!parseNumber(x, kMaxPictureWidth - 1, vx) || !parseNumber(y, kMaxPictureHeight - 1, vy)) {
      error = command + ": the position must be X 0-" + std::to_string(kMaxPictureWidth - 1) +
              " and Y 0-" + std::to_string(kMaxPictureHeight - 1) + ", not \"" + x + " " + y + "\"";
      return false;
    }
    a.kind = ScriptAction::Kind::Move;
    a.x = int(vx);
    a.y = int(vy);
    out.push_back(a);
    return true;
  };
  auto addButton = [&](bool down) {
    a.kind = ScriptAction::Kind::Button;
    a.down = down;
    out.push_back(a);
  };

  if (command == "key" || command == "down" || command == "up") {
    if (!arguments(1, 1)) return false;
    // One slot for the single transition of down and up; key empties the list first, as keyStroke
    // fills in a whole stroke.
    std::vector<ScanBytes> events(1);
    if (command == "key") {
      events.clear();
      if (!keyStroke(words[1], events, error)) return false;
    } else if (!keyTransition(words[1], command == "down", events[0], error)) {
      return false;
    }
    addKeys(events);
  } else if (command == "type") {
    // The rest of the line after one blank, as it stands: blanks and # included.
    size_t start = line.find("type") + 4;
    // This looks at the line and not at words, since wordsOf would drop text that begins with #.
    // With "type  a" start is at the first blank and the text is " a". Because start is below the
    // size, start + 1 is a valid position for substr.
    if (start >= line.size()) {
      error = "type: missing argument";
      return false;
    }
    std::vector<ScanBytes> events;
    if (!typedText(line.substr(start + 1), events, error)) return false;
    addKeys(events);
  } else if (command == "move") {
    if (!arguments(2, 2) || !addMove(words[1], words[2])) return false;
  } else if (command == "press" || command == "release" || command == "click") {
    if (command == "click" ? !arguments(1, 3) : !arguments(1, 1)) return false;
    if (!parseButton(words[1], a.button)) {
      error = command + ": the button must be left or right, not \"" + words[1] + "\"";
      return false;
    }
    if (command == "click") {
      // Two arguments lie within the 1 to 3 allowed above but give X without Y, so they are
      // refused here.
      if (words.size() == 3) {
        error = "click: give both X and Y, or neither";
        return false;
      }
      if (words.size() == 4 && !addMove(words[2], words[3])) return false;
      addButton(true);
      addButton(false);
    } else {
      addButton(command == "press");
    }
  } else if (command == "wait") {
    if (!arguments(1, 1)) return false;
    if (!parseNumber(words[1], kMaxWaitTicks, a.ticks)) {
      error = "wait: the number of ticks must be 0-" + std::to_string(kMaxWaitTicks) + ", not \"" +
              words[1] + "\"";
      return false;
    }
    a.kind = ScriptAction::Kind::Wait;
    out.push_back(a);
  } else if (command == "shot" || command == "canvas" || command == "text" || command == "sounds") {
    // There is no upper limit on words, because a file name with blanks counts as several.
    if (words.size() < 2) {
      error = command + ": missing file name";
      return false;
    }
    a.kind = command == "shot"     ? ScriptAction::Kind::Shot
             : command == "canvas" ? ScriptAction::Kind::Canvas
             : command == "text"   ? ScriptAction::Kind::Text
                                   : ScriptAction::Kind::Sounds;
    a.file = restOfLine(line, command);
    out.push_back(a);
  } else if (command == "scan") {
    // One key transition as its bytes, with the layout's character for it.
    if (!arguments(1, 5)) return false;
    size_t end = words.size();
    // Takes "char N" off the end so that just the bytes remain. "scan 1E char 97" has 4 words; end
    // drops to 2 and the loop below reads 1E alone. Requiring 4 words makes sure at least one byte
    // stands before char.
    if (end >= 4 && words[end - 2] == "char") {
      uint32_t character;
      // Zero is refused because a character of 0 in an action means that none was given.
      if (!parseNumber(words[end - 1], 255, character) || character == 0) {
        error = "scan: the character must be 1-255, not \"" + words[end - 1] + "\"";
        return false;
      }
      a.character = uint8_t(character);
      end -= 2;
    }
    if (end < 2 || end > 3) {
      error = "scan: give one or two bytes in hexadecimal (E0 48), then char N or nothing";
      return false;
    }
    for (size_t i = 1; i < end; ++i) {
      const std::string& w = words[i];
      // With exactly two hexadecimal digits stoul cannot throw and the value fits a byte.
      if (w.size() != 2 || !std::isxdigit(static_cast<unsigned char>(w[0])) ||
          !std::isxdigit(static_cast<unsigned char>(w[1]))) {
        error = "scan: \"" + w + "\" is no byte in hexadecimal";
        return false;
      }
      a.bytes.push_back(uint8_t(std::stoul(w, nullptr, 16)));
    }
    if (a.bytes.size() == 2 && a.bytes[0] != 0xE0) {
      error = "scan: two bytes are an E0 prefix and its key";
      return false;
    }
    a.kind = ScriptAction::Kind::Key;
    out.push_back(a);
  } else if (command == "expect") {
    if (!arguments(1, 1)) return false;
    const std::string& w = words[1];
    // Sixteen digits are exactly 64 bits, so stoull below can neither overflow nor throw. Capital
    // letters are accepted as well.
    bool hex = w.size() == 16;
    for (char c : w) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
    if (!hex) {
      error = "expect: the digest is 16 hexadecimal digits, not \"" + w + "\"";
      return false;
    }
    a.kind = ScriptAction::Kind::Expect;
    a.digest = std::stoull(w, nullptr, 16);
    out.push_back(a);
  } else if (command == "quit" || command == "close") {
    if (!arguments(0, 0)) return false;
    a.kind = command == "quit" ? ScriptAction::Kind::Quit : ScriptAction::Kind::Close;
    out.push_back(a);
  } else {
    error = "unknown command \"" + command + "\"";
    return false;
  }
  return true;
}

// ticksWaited_ needs no reset, as step sets it when a wait begins. The count since the last
// release carries over from the section before.
void ScriptRunner::selectSection(size_t n) {
  section_ = n;
  actions_ = n < sections_.size() ? sections_[n] : std::vector<ScriptAction>{};
  next_ = 0;
  waiting_ = false;
  ticksSinceAction_ = 0;
  restWanted_ = false;
}

uint32_t ScriptRunner::ticksWanted() const {
  if (finished() || actions_[next_].kind != ScriptAction::Kind::Wait) return 0;
  // Before step has begun the wait, the ticks since the last action count towards it, as they do
  // in step for a recording: with "wait 10" next and 4 ticks gone, 6 are wanted.
  uint32_t counted = waiting_ ? ticksWaited_ : ticksSinceAction_;
  return counted < actions_[next_].ticks ? actions_[next_].ticks - counted : 0;
}

// Meant to be called by the host as time passes: step cannot end such a run itself, because it
// holds back dumps and the end until a steady poll.
void ScriptRunner::endIfStalled(Pc& pc) {
  if (ticksStalled_ < kMaxTicksStalled) return;
  const ScriptAction* a = finished() ? nullptr : &actions_[next_];
  std::string what = a ? "line " + std::to_string(a->line) : std::string("the end of the script");
  std::fprintf(stderr,
               "morvel: the input script %s: %s waits for the program to read input or wait for "
               "a key, and it has not done so for %u ticks: ending with status 3\n",
               name_.c_str(), what.c_str(), unsigned(kMaxTicksStalled));
  pc.exitProcess(3);
}

bool ScriptRunner::step(Pc& pc, bool steady) {
  // Reaching rest proves that the program still waits for keys, so the stall count starts anew and
  // the mouse may move again.
  if (steady) {
    ticksStalled_ = 0;
    restWanted_ = false;
  }
  while (next_ < actions_.size()) {
    // Checked again for each action, since one done in this same call may be followed by one that
    // needs rest.
    if (!steady && nextWantsSteadyPoint()) return false;
    const ScriptAction& a = actions_[next_];
    if (a.kind == ScriptAction::Kind::Wait) {
      if (!waiting_) {
        waiting_ = true;
        // A recording's ticks count from what came before them: they may
        // have passed while the program waited on the clock.
        ticksWaited_ = exact() ? ticksSinceAction_ : 0;
      }
      // The wait stays next until its ticks have passed, and each later poll comes back here.
      // "wait 0" is passed within the same poll.
      if (ticksWaited_ < a.ticks) return false;
      waiting_ = false;
      ++next_;
      ticksSinceAction_ = 0;
      continue;
    }
    // A press right after a release could land in the loop that still waits
    // for that release, which then takes both clicks for one: a hand needs a
    // moment between two clicks, and so does the script.
    // A recording has the moments it had.
    if (a.kind == ScriptAction::Kind::Button && a.down && ticksSinceRelease_ < kTicksAfterRelease &&
        !exact()) {
      // The press stays next and time goes on until tickPassed has counted enough. The counter
      // starts at its maximum, so the first press of a run is not delayed.
      return false;
    }
    if (a.kind == ScriptAction::Kind::Button && !a.down) ticksSinceRelease_ = 0;
    // A recording has the moments it had.
    if (!exact() &&
        (a.kind == ScriptAction::Kind::Key || (a.kind == ScriptAction::Kind::Button && !a.down))) {
      // Holds back a following move or button until a steady poll, but not a following key. In two
      // clicks in a row, the second click waits for rest after the first one's release.
      restWanted_ = true;
    }
    ++next_;
    ticksStalled_ = 0;
    ticksSinceAction_ = 0;
    // An input event ends the call, so the program gets to react before the next one. A dump or a
    // matching expect returns false and the loop goes on: a shot followed by a key are both done
    // at one steady poll.
    if (act(pc, a)) return true;
  }
  // The end must not cut off a program that is still working on the last input, so it waits for
  // rest. The caller may also have taken over the ending.
  if (!steady || !endsProcess_) return false;
  // The name is set by parseText, so an empty one here means that no named script was loaded.
  if (name_.empty()) {
    // Not a script that ran out but a start that cannot work: the status of
    // a failed start, which the launcher ends with too.
    std::fprintf(stderr,
                 "morvel: no window or terminal for the menu, and no input script "
                 "(MORVEL_SCRIPT) for it to run headless: ending with status 1\n");
    pc.exitProcess(1);
  }
  if (section_ >= sections_.size()) {
    // The run number counts from 1: with two sections, the third start has section_ 2 and prints
    // "run 3 of 2".
    std::fprintf(stderr,
                 "morvel: the input script %s has no run section left for this start (run %zu "
                 "of %zu): ending with status 3\n",
                 name_.c_str(), section_ + 1, sections_.size());
  } else {
    std::fprintf(stderr, "morvel: the input script %s has run out: ending with status 3\n",
                 name_.c_str());
  }
  // exitProcess must not return: no result follows it here.
  pc.exitProcess(3);
}

bool ScriptRunner::pictureToGlass(Pc& pc, const ScriptAction& a, int& gx, int& gy,
                                  std::string& error) {
  Vga& vga = pc.vga();
  // The picture's size changes only with the mode: render it again then.
  uint32_t mode = uint32_t(vga.displayKind()) << 24 | uint32_t(vga.crtc(kCrtcOffset)) << 16 |
                  uint32_t(vga.crtc(kCrtcMaxScanLine)) << 8 | vga.seq(kSeqClocking);
  // The four values are packed into one key for the cached size. A width of 0 forces the first
  // render, whatever the key is.
  if (mode != pictureMode_ || pictureWidth_ <= 0) {
    Picture picture;
    vga.render(picture);
    pictureMode_ = mode;
    pictureWidth_ = picture.width;
    pictureHeight_ = picture.height;
  }
  if (a.x >= pictureWidth_ || a.y >= pictureHeight_) {
    error = "move " + std::to_string(a.x) + " " + std::to_string(a.y) + ": the picture shown is " +
            std::to_string(pictureWidth_) + " x " + std::to_string(pictureHeight_);
    return false;
  }
  if (vga.textMode()) {
    // The character cell under the pixel, as the driver counts cells.
    int columns = std::max(1, vga.crtc(kCrtcOffset) * 2);
    int cellWidth = std::max(1, pictureWidth_ / columns);
    // The low five bits hold the cell's height less one; the others have other uses. With 80
    // columns, a 720 wide picture and 16 lines a cell, pixel 100,50 lies in column 100 / 9 = 11
    // and row 50 / 16 = 3, which gives 88,24.
    int cellHeight = (vga.crtc(kCrtcMaxScanLine) & 0x1F) + 1;
    gx = a.x / cellWidth * kDriverCell;
    gy = a.y / cellHeight * kDriverCell;
  } else {
    // Scales across only: in a picture 320 wide, x 100 becomes 200, and in one 640 wide it stays
    // 100.
    gx = a.x * kGlassWidth / pictureWidth_;
    gy = a.y;
  }
  return true;
}

// Returns true for input events, which end the step, and false for checks and dumps, which let it
// go on. Input also goes to the input tap, if there is one, in the form the PC received it.
bool ScriptRunner::act(Pc& pc, const ScriptAction& a) {
  using Kind = ScriptAction::Kind;
  std::string error;
  bool written = true;
  switch (a.kind) {
    case Kind::Key:
      // The character is set before the scan code is sent, so that it is in place when the key
      // arrives. For an E0 key of two bytes it goes to the tap alone.
      if (a.character && a.bytes.size() == 1)
        pc.keyboard().setLayoutCharacter(a.bytes[0], a.character);
      for (uint8_t b : a.bytes) pc.keyboardScanCode(b);
      if (InputTap* tap = inputTap()) tap->key(a.bytes, a.character);
      return true;
    case Kind::Move: {
      // A recording holds the driver's position itself.
      int gx = a.x, gy = a.y;
      // On failure gx and gy still hold picture pixels, so the process has to end before hostMoved
      // is reached.
      if (!exact() && !pictureToGlass(pc, a, gx, gy, error)) {
        std::fprintf(stderr, "morvel: %s line %d: %s\n", name_.c_str(), a.line, error.c_str());
        pc.exitProcess(2);
      }
      pc.mouse().hostMoved(gx, gy);
      if (InputTap* tap = inputTap()) tap->motion(gx, gy);
      return true;
    }
    case Kind::Button:
      pc.mouse().hostButton(a.button, a.down);
      if (InputTap* tap = inputTap()) tap->button(a.button, a.down);
      return true;
    case Kind::Close:
      // As the window's close button: the program is told, and answers.
      pc.requestClose();
      if (InputTap* tap = inputTap()) tap->close();
      return true;
    case Kind::Expect:
      checkExpectation(pc, a);
      break;
    case Kind::Quit:
      // There is no break: exitProcess must not return, or control would run on into the Shot
      // case.
      pc.exitProcess(3);
    case Kind::Shot:
      written = writeShot(pc, a.file, error);
      break;
    case Kind::Canvas:
      written = writeCanvas(pc, a.file, error);
      break;
    case Kind::Text:
      written = writeTextScreen(pc, a.file, error);
      break;
    case Kind::Sounds:
      written = writeSounds(pc, a.file, error);
      break;
    // step handles waits itself and does not pass them on; the case completes the switch.
    case Kind::Wait:
      break;
  }
  if (!written) {
    std::fprintf(stderr, "morvel: %s line %d: %s\n", name_.c_str(), a.line, error.c_str());
    pc.exitProcess(2);
  }
  // Writing a file is no input: the program is still waiting for some.
  return false;
}

// A match is silent and play goes on. A mismatch saves the picture, reports both digests and ends
// the process, so later lines do not run on a wrong screen.
void ScriptRunner::checkExpectation(Pc& pc, const ScriptAction& a) {
  uint64_t seen = screenDigest(pc);
  if (seen == a.digest) return;
  // What was seen goes beside the script, named by the line, for the report.
  std::string picture = name_ + ".line-" + std::to_string(a.line) + ".png";
  std::string error;
  bool written = writeShot(pc, picture, error);
  // The strings made within this call live until fprintf returns, so their c_str pointers stay
  // valid for it.
  std::fprintf(stderr,
               "morvel: the input script %s line %d: the screen is not the one expected (%s, not "
               "%s); %s: ending with status %d\n",
               name_.c_str(), a.line, digestText(seen).c_str(), digestText(a.digest).c_str(),
               written ? ("what it shows is in " + picture).c_str() : error.c_str(),
               kExpectationFailed);
  pc.exitProcess(kExpectationFailed);
}

}  // namespace platform
