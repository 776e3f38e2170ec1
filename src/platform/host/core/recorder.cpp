/*
 * Turns what an input tap is told into text lines and appends them to a file. Key, motion, button
 * and close each make one line and pass it to input(), which puts the ticks counted since the last
 * line before it as a wait, or holds the line back while a hand-over is under way. rest() ends a
 * run of input with a digest of the screen. open() has to succeed first, because write() drops
 * lines silently while there is no descriptor or once a write has failed.
 */
#include "platform/host/core/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/headless/screen_dumps.h"

namespace platform::core {

namespace {

constexpr uint8_t kLeftShift = 0x2A, kRightShift = 0x36;

std::string hexByte(uint8_t b) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", b);
  return text;
}

}  // namespace

Recorder::~Recorder() {
  // The tap is cleared only while it is still this recorder, so that another one set since stays
  // in place.
  if (inputTap() == this) setInputTap(nullptr);
  if (fd_ >= 0) ::close(fd_);
}

bool Recorder::open(const std::string& path, bool sessionFile, std::string& error) {
  // A session file is opened without O_CREAT, so a missing one is an error; a symbolic link as the
  // last part of the path is refused.
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(path.c_str(), sessionFile ? flags : flags | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    error = errno == EEXIST ? "the recording " + path +
                                  " exists already: give the name of a new file (an existing one "
                                  "is never overwritten)"
                            : "cannot create the recording " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "the recording " + path + " is not a regular file";
    return false;
  }
  // Set before the section mark below, which write() would otherwise drop.
  fd_ = fd;
  path_ = path;
  // A later start of the session adds its section behind the others.
  if (st.st_size > 0) write("---");
  return true;
}

void Recorder::begin(uint32_t timeOfDay, const PcConfig* config) {
  write("clock " + std::to_string(timeOfDay));
  if (!config) return;
  // Indexed by the adapter's numeric value, so the order here must follow it; 5 and above are
  // written as vga.
  static const char* const kAdapters[] = {"vga", "ega", "ega64k", "cga", "mda"};
  unsigned adapter = unsigned(config->adapter);
  write(std::string("pc adapter=") + (adapter < 5 ? kAdapters[adapter] : "vga") +
        ",display=" + (config->monoDisplay ? "mono" : "colour") +
        ",mouse=" + (config->mouse ? "yes" : "no") + ",disks=" + std::to_string(config->disks));
}

void Recorder::followProgram() {
  // The launcher's --replay finds the console's sections by this line.
  followProgram_ = true;
  write("# console");
}

void Recorder::write(const std::string& line) {
  if (fd_ < 0 || failed_) return;
  std::string whole = line + "\n";
  // One write a line: what a crash leaves ends with a whole line.
  for (;;) {
    ssize_t n = ::write(fd_, whole.data(), whole.size());
    // An interrupted write has put out nothing, so the whole line can be tried again without
    // doubling any of it.
    if (n < 0 && errno == EINTR) continue;
    if (n == ssize_t(whole.size())) return;
    std::fprintf(stderr, "morvel: cannot write the recording %s: %s: recording no more\n",
                 path_.c_str(), n < 0 ? std::strerror(errno) : "short write");
    failed_ = true;
    return;
  }
}

void Recorder::input(const std::string& line) {
  inputSinceRest_ = true;
  // Ticks counted during the hand-over all land in the wait before its first held line; the lines
  // after it find the count at zero.
  if (handingOver_) {
    handedOver_.push_back(line);
    return;
  }
  if (ticks_ > 0 && !followProgram_) write("wait " + std::to_string(ticks_));
  ticks_ = 0;
  write(line);
}

void Recorder::handOver(bool begin) {
  // Cleared before the lines are passed on, or input() would only hold them back again.
  handingOver_ = begin;
  if (begin) return;
  std::vector<std::string> lines;
  lines.swap(handedOver_);
  for (const std::string& line : lines) input(line);
}

void Recorder::key(const ScanBytes& bytes, uint8_t character) {
  if (bytes.empty()) return;
  bool down = false;
  std::string name = keyNameOf(bytes, down);
  // The character a layout gave the key is part of what the program got;
  // the script's names type the US one.
  bool plain = bytes.size() == 1;
  // Drops the break bit: AA, the release of the left Shift, gives 2A.
  uint8_t make = bytes.back() & 0x7F;
  // Read before this key changes the Shift state, so the character is compared under the Shifts
  // held when it came.
  bool shifted = shiftDown_[0] || shiftDown_[1];
  bool exact = character == 0 || (plain && character == usCharacter(make, shifted));
  if (plain && (make == kLeftShift || make == kRightShift)) {
    shiftDown_[make == kRightShift] = !(bytes[0] & 0x80);
  }
  if (!name.empty() && exact) {
    input((down ? "down " : "up ") + name);
    return;
  }
  // Keeps what a name would lose: make 1E with character 132 becomes "scan 1E char 132".
  std::string line = "scan";
  for (uint8_t b : bytes) line += " " + hexByte(b);
  if (character) line += " char " + std::to_string(character);
  input(line);
}

void Recorder::motion(int glassX, int glassY) {
  // Clamped before the comparison: x of 700 and then 650 are both 639, so the second writes
  // nothing. The initial -1 lies outside the range, so the first position is always written.
  int x = std::clamp(glassX, 0, 639), y = std::clamp(glassY, 0, 479);
  if (x == lastX_ && y == lastY_) return;
  lastX_ = x;
  lastY_ = y;
  input("move " + std::to_string(x) + " " + std::to_string(y));
}

void Recorder::button(int button, bool down) {
  input(std::string(down ? "press " : "release ") + (button ? "right" : "left"));
}

void Recorder::close() {
  input("close");
}

void Recorder::ticks(uint64_t n) {
  ticks_ += n;
}

void Recorder::rest(Pc& pc) {
  if (!inputSinceRest_ || followProgram_) return;
  // One expectation for each run of input; later rests write nothing and leave their ticks to the
  // next wait.
  inputSinceRest_ = false;
  if (ticks_ > 0) write("wait " + std::to_string(ticks_));
  ticks_ = 0;
  write("expect " + digestText(screenDigest(pc)));
}

std::unique_ptr<Recorder> recorderFromEnvironment(std::string& error) {
  const char* path = std::getenv("MORVEL_RECORD");
  if (!path || !*path) return nullptr;
  const char* session = std::getenv("MORVEL_RECORD_SESSION");
  auto recorder = std::make_unique<Recorder>();
  if (!recorder->open(path, session && std::strcmp(session, path) == 0, error)) return nullptr;
  // The tap is a plain pointer, so recording lasts only as long as the caller keeps the returned
  // recorder.
  setInputTap(recorder.get());
  return recorder;
}

}  // namespace platform::core
