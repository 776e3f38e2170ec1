#pragma once
// MORVEL_RECORD=FILE: the session written as an input script that replays
// it, from what the program received where every front-end hands it over:
// each key transition, pointer position, button change and close request,
// with the timer ticks between them as `wait` lines, and at each moment of
// rest after input an `expect` line with the digest of what the user sees,
// so that a replay proves it shows the same. Each start writes a run section
// of its own, opened by the time of day the start had. Nothing else is
// written: no file name, no clipboard, no host pointer outside the picture.
//
// The file is created, never an existing one opened, unless the launcher
// created it for its session (MORVEL_RECORD_SESSION names it); every line is
// written whole with one write, so a crash keeps whole lines.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/headless/input_tap.h"
#include "platform/image/pc_image.h"

namespace platform::core {

class Recorder : public InputTap {
 public:
  Recorder() = default;
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Opens `path` for a start: created exclusively, or when `sessionFile`
  // (the launcher created it) opened for adding a section. False with the
  // reason in `error`.
  bool open(const std::string& path, bool sessionFile, std::string& error);
  // Starts the run section of this start at the BIOS time of day `ticks`,
  // on a PC of `config` (its adapter, display, mouse and disks; never its
  // host folders).
  void begin(uint32_t timeOfDay, const PcConfig* config = nullptr);
  // The console's section: its screens follow a program on a terminal of
  // its own, at that program's pace, so neither waits nor expectations
  // say anything a replay could keep.
  void followProgram();

  void key(const ScanBytes& bytes, uint8_t character) override;
  void motion(int glassX, int glassY) override;
  void button(int button, bool down) override;
  void close() override;
  void ticks(uint64_t n) override;
  void handOver(bool begin) override;
  void rest(Pc& pc) override;

  // A write failed (a full disk): said once, the rest is not recorded.
  bool failed() const { return failed_; }

 private:
  void input(const std::string& line);
  void write(const std::string& line);

  int fd_ = -1;
  std::string path_;
  bool followProgram_ = false;
  bool failed_ = false;
  uint64_t ticks_ = 0;  // since the last line
  bool handingOver_ = false;
  std::vector<std::string> handedOver_;  // input lines of the hand-over under way
  bool inputSinceRest_ = false;
  bool shiftDown_[2] = {false, false};
  int lastX_ = -1, lastY_ = -1;
};

// The recorder MORVEL_RECORD asks for, made the process's input tap; null
// with no error when nothing is to be recorded.
std::unique_ptr<Recorder> recorderFromEnvironment(std::string& error);

}  // namespace platform::core
