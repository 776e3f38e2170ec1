/*
 * Keeps a libvterm terminal between a program and the PC's text memory. Program output goes
 * through write, which filters it and feeds the library; the library's callbacks record cursor,
 * mouse mode and change, and copyTo turns the cells into character and attribute bytes. Keys,
 * pastes and mouse events go the other way: the library encodes them and onOutput collects the
 * bytes in input_, where its answers to the program's queries land too.
 */
#include "launcher/console/terminal_screen.h"

#include "common/code_page.h"
#include "launcher/console/cell_colours.h"
#include "launcher/console/code_page.h"

namespace launcher::console {
namespace {

// The SGR sequence that selects an attribute byte's colours.
std::string sgrOf(uint8_t attribute) {
  // The two orders have red and blue swapped, so bits 0 and 2 change places. Attribute 0x1E has
  // foreground 14, bright 6, giving 90 + 3, and background 1, giving 40 + 4: the sequence is
  // ESC[0;93;44m.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour to ANSI
  int fg = attribute & 0x0F, bg = attribute >> 4;
  std::string s = "\x1b[0;";
  s += std::to_string((fg & 8 ? 90 : 30) + kAnsi[fg & 7]);
  s += ';';
  s += std::to_string((bg & 8 ? 100 : 40) + kAnsi[bg & 7]);
  s += 'm';
  return s;
}

// The next character of a UTF-8 text; a malformed byte stands for itself
// as Latin-1, so nothing pasted is lost.
char32_t nextCharacter(std::string_view s, size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i++]);
  int more = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (b >= 0x80 && b < 0xC0) return b;
  // Cut off at the end of the text: only the first byte is used up, and the rest are read on their
  // own by later calls.
  if (i + size_t(more) > s.size()) return b;
  char32_t c = more == 3 ? b & 0x07 : more == 2 ? b & 0x0F : more == 1 ? b & 0x1F : b;
  for (int k = 0; k < more; ++k) {
    unsigned char n = static_cast<unsigned char>(s[i + size_t(k)]);
    if ((n & 0xC0) != 0x80) return b;
    // E2 82 AC starts with c = 2, becomes 0x82 and then 0x20AC, the euro sign.
    c = c << 6 | (n & 0x3F);
  }
  i += size_t(more);
  return c;
}

}  // namespace

TerminalScreen::TerminalScreen(int rows, int columns)
    : rows_(rows), columns_(columns), filter_(columns), vt_(vterm_new(rows, columns)) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &TerminalScreen::onOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  // Static because the library keeps the pointer, not a copy of the table.
  static const VTermScreenCallbacks callbacks = {&TerminalScreen::onDamage,
                                                 nullptr,
                                                 &TerminalScreen::onMoveCursor,
                                                 &TerminalScreen::onTermProp,
                                                 nullptr,
                                                 nullptr,
                                                 nullptr,
                                                 nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // No alternate screen: as on DOS, what a full-screen program drew is the
  // screen it leaves behind.
  vterm_screen_enable_altscreen(screen_, 0);
  // Damage is merged and held back until it is flushed, which write does at its end.
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCROLL);
  vterm_screen_reset(screen_, 1);
}

TerminalScreen::~TerminalScreen() {
  // This frees the screen as well, which belongs to vt_.
  vterm_free(vt_);
}

void TerminalScreen::load(const uint8_t* text, int cursorColumn, int cursorRow) {
  std::string s;
  for (int row = 0; row < rows_; ++row) {
    // Each row is addressed by itself, so a full row above it need not wrap the cursor onto it.
    s += "\x1b[" + std::to_string(row + 1) + "H";
    // No attribute equals -1, so the first cell of a row always sets its colours; after that only
    // a change does.
    int last = -1;
    for (int column = 0; column < columns_; ++column) {
      const uint8_t* cell = text + (size_t(row) * columns_ + column) * 2;
      if (cell[1] != last) s += sgrOf(cell[1]);
      last = cell[1];
      char32_t c = cell[0] == 0 ? U' ' : unicodeOf(cell[0]);
      cp437::appendUtf8(s, c);
    }
  }
  s +=
      "\x1b[0m\x1b[" + std::to_string(cursorRow + 1) + ";" + std::to_string(cursorColumn + 1) + "H";
  write(s);
  // Whatever the library answered while loading was not asked for by the program.
  input_.clear();
}

void TerminalScreen::write(std::string_view bytes) {
  if (bytes.empty()) return;
  // In pieces, so that the library's own buffers for one call stay small.
  constexpr size_t kPiece = 4096;
  // Lets onOutput tell answers, which are limited, from keys and pastes, which are not. Unread key
  // bytes in input_ still count towards the limit.
  answering_ = true;
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    filtered_.clear();
    // The filter keeps its state from piece to piece, so a sequence cut at a piece's end is still
    // completed; until then it may hand on nothing.
    filter_.feed(bytes.substr(at, kPiece), filtered_);
    if (!filtered_.empty()) vterm_input_write(vt_, filtered_.data(), filtered_.size());
  }
  answering_ = false;
  // Only now does held-back damage reach onDamage and set changed_.
  vterm_screen_flush_damage(screen_);
}

void TerminalScreen::copyTo(uint8_t* text) {
  VTermScreenCell cell;
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      uint8_t* out = text + (size_t(row) * columns_ + column) * 2;
      if (!vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell)) {
        out[0] = ' ';
        out[1] = 0x07;
        continue;
      }
      // The right half of a wide character is left blank; its left half
      // shows the replacement, the code page having no wide characters.
      uint32_t c = cell.chars[0];
      // The library marks the right half of a wide character with -1 and an empty cell with 0;
      // both become a space. Combining marks, in the later chars, are not shown.
      if (c == uint32_t(-1)) c = ' ';
      out[0] = cell.width > 1 ? kReplacement : c == 0 ? ' ' : cp437Of(c);
      out[1] = attributeOf(cell, screen_);
    }
  }
  changed_ = false;
}

void TerminalScreen::key(VTermKey k, VTermModifier mod) {
  vterm_keyboard_key(vt_, k, mod);
}

void TerminalScreen::character(char32_t c, VTermModifier mod) {
  vterm_keyboard_unichar(vt_, uint32_t(c), mod);
}

void TerminalScreen::paste(std::string_view utf8) {
  // The library sends the paste markers only if the program has turned on bracketed paste.
  vterm_keyboard_start_paste(vt_);
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = nextCharacter(utf8, i);
    // A terminal sends a line end as the Enter key does.
    if (c == '\r' && i < utf8.size() && utf8[i] == '\n') continue;
    // CR LF gives one Enter, because the CR was skipped above and the LF is sent as CR; a lone CR
    // or LF gives one as well.
    vterm_keyboard_unichar(vt_, c == '\n' ? '\r' : uint32_t(c), VTERM_MOD_NONE);
  }
  vterm_keyboard_end_paste(vt_);
}

void TerminalScreen::mouseMove(int row, int column, VTermModifier mod) {
  vterm_mouse_move(vt_, row, column, mod);
}

void TerminalScreen::mouseButton(int button, bool pressed, VTermModifier mod) {
  vterm_mouse_button(vt_, button, pressed, mod);
}

int TerminalScreen::onDamage(VTermRect, void* user) {
  static_cast<TerminalScreen*>(user)->changed_ = true;
  return 1;
}

int TerminalScreen::onMoveCursor(VTermPos pos, VTermPos, int visible, void* user) {
  auto* self = static_cast<TerminalScreen*>(user);
  self->cursor_ = pos;
  self->cursorVisible_ = visible != 0;
  self->changed_ = true;
  return 1;
}

int TerminalScreen::onTermProp(VTermProp prop, VTermValue* val, void* user) {
  auto* self = static_cast<TerminalScreen*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      self->cursorVisible_ = val->boolean != 0;
      self->changed_ = true;
      break;
    case VTERM_PROP_MOUSE:
      self->mouseMode_ = val->number;
      break;
    default:
      break;
  }
  return 1;
}

void TerminalScreen::onOutput(const char* s, size_t len, void* user) {
  auto* self = static_cast<TerminalScreen*>(user);
  // An answer goes whole or not at all.
  if (self->answering_ && self->input_.size() + len > kAnswerLimit) return;
  self->input_.append(s, len);
}

}  // namespace launcher::console
