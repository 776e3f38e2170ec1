#pragma once
// What of a program's output reaches the terminal emulation. libvterm 0.1.4
// writes past its parameter array on a CSI of 17 or more parameters, moves
// the cursor off the screen on C1 characters sent as UTF-8, loops for ever
// on a repeat (REP) after a character without width, writes past the line
// on a repeat of a wide one, and slows down without bound on combining
// marks piled on one character. So the output is parsed
// here first, as a terminal's parser would, and handed on only in forms the
// library is known to take: well-formed UTF-8 without C1 characters, C0
// controls, and whole escape sequences of bounded size (at most 16 CSI
// parameters of at most 65535 each; of the strings, titles of at most 4 KiB
// and the status requests it answers, ended by ST); a repeat is handed on as
// the characters it stands for.
// Everything it holds between writes is of fixed size, so a sequence split
// between two reads comes out whole and no output can make it grow.
#include <vterm.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace launcher::console {

class OutputFilter {
 public:
  // The library's own array holds 16; further parameters are dropped, so
  // that the first 16 still apply, as a terminal with room for 16 does.
  static constexpr int kMaxParameters = 16;
  static constexpr uint32_t kMaxValue = 65535;
  static constexpr int kMaxIntermediates = 2;
  // Longer OSC and DCS strings are dropped whole (titles and status
  // requests are short; images and clipboard copies the console cannot use).
  static constexpr size_t kMaxString = 4096;
  // A cell shows at most a few marks; more on one character only cost time.
  static constexpr int kMaxMarks = 8;

  // `columns`: the terminal's width, the longest repeat.
  explicit OutputFilter(int columns = 80);
  ~OutputFilter();
  OutputFilter(const OutputFilter&) = delete;
  OutputFilter& operator=(const OutputFilter&) = delete;

  // Appends to `out` what of `in` goes to the emulation.
  void feed(std::string_view in, std::string& out);
  // The bytes of an unfinished string it holds (at most kMaxString).
  size_t held() const { return string_.size(); }

 private:
  enum class State { Ground, Escape, Csi, CsiIgnore, String, StringEscape };
  enum class StringKind { Osc, Dcs, Ignored };

  void byte(uint8_t b, std::string& out);
  void ground(uint8_t b, std::string& out);
  void utf8(uint8_t b, std::string& out);
  void text(char32_t c, std::string& out);
  void control(uint8_t b, std::string& out);
  void escape(uint8_t b, std::string& out);
  void csi(uint8_t b, std::string& out);
  void csiEnd(uint8_t final, std::string& out);
  void string(uint8_t b, std::string& out);
  void startEscape();
  int width(char32_t c);

  State state_ = State::Ground;
  // A UTF-8 sequence under way.
  char32_t code_ = 0;
  int more_ = 0;
  char32_t least_ = 0;
  // Intermediates of an escape or a CSI sequence.
  std::array<char, kMaxIntermediates> intermediates_{};
  int intermediateCount_ = 0;
  bool tooManyIntermediates_ = false;
  // A CSI sequence: its leader, parameters (-1 missing) and the separator
  // after each.
  char leader_ = 0;
  std::array<int32_t, kMaxParameters> values_{};
  std::array<char, kMaxParameters> separators_{};
  int last_ = 0;  // index of the parameter being read
  bool started_ = false;
  bool dropping_ = false;  // past kMaxParameters
  // A string sequence.
  StringKind kind_ = StringKind::Ignored;
  std::string string_;
  bool stringTooLong_ = false;
  // The last character written with width, and its marks: what a repeat
  // repeats.
  std::string cluster_;  // at most a character and kMaxMarks marks
  int columns_;
  int marks_ = 0;  // zero-width characters since the last one with width
  // How wide characters are, as the library itself measures them: its
  // table is older than the C library's.
  VTerm* probe_;
  std::array<uint32_t, 64> widthCache_{};
};

}  // namespace launcher::console
