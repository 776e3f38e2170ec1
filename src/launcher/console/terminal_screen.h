#pragma once
// The terminal the program talks to: libvterm does the escape sequences, and
// its screen is copied into the PC's text memory as character and attribute
// cells (code page 437, the 16 attribute colours), so that the platform's
// own text-mode display shows it and what the program leaves stays there.
#include <vterm.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "launcher/console/output_filter.h"

namespace launcher::console {

class TerminalScreen {
 public:
  TerminalScreen(int rows, int columns);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // Starts from a text screen (what the launcher wrote there) with the
  // cursor at (column, row), so the program's output follows it.
  void load(const uint8_t* text, int cursorColumn, int cursorRow);
  // Output of the program, whatever it is: what the emulation cannot take
  // safely is left out.
  void write(std::string_view bytes);
  // True when the screen or the cursor changed since the last copy.
  bool changed() const { return changed_; }
  // Have the next copy write every cell again.
  void touch() { changed_ = true; }
  // Writes rows x columns cells into `text` (two bytes each).
  void copyTo(uint8_t* text);

  int cursorRow() const { return cursor_.row; }
  int cursorColumn() const { return cursor_.col; }
  bool cursorVisible() const { return cursorVisible_; }
  // 0 none, else the VTERM_PROP_MOUSE mode the program asked for.
  int mouseMode() const { return mouseMode_; }

  // Input, as a terminal sends it; the bytes collect in pendingInput().
  void key(VTermKey key, VTermModifier mod);
  void character(char32_t c, VTermModifier mod);
  void paste(std::string_view utf8);
  void mouseMove(int row, int column, VTermModifier mod);
  void mouseButton(int button, bool pressed, VTermModifier mod);
  std::string& pendingInput() { return input_; }

  // Answers to the program's queries that would take what it has not read
  // past this are dropped: a program that asks without reading must not
  // grow the launcher.
  static constexpr size_t kAnswerLimit = 16 * 1024;

 private:
  static int onDamage(VTermRect rect, void* user);
  static int onMoveCursor(VTermPos pos, VTermPos oldpos, int visible, void* user);
  static int onTermProp(VTermProp prop, VTermValue* val, void* user);
  static void onOutput(const char* s, size_t len, void* user);

  int rows_, columns_;
  OutputFilter filter_;
  std::string filtered_;
  bool answering_ = false;  // the library's output now answers the program
  VTerm* vt_;
  VTermScreen* screen_;
  VTermPos cursor_{0, 0};
  bool cursorVisible_ = true;
  int mouseMode_ = 0;
  bool changed_ = true;
  std::string input_;
};

}  // namespace launcher::console
