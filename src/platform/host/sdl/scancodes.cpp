/*
 * One table, built at compile time, gives each SDL key position its set 1 code, and set1Make and
 * set1Break expand an entry into the bytes sent. Separate from that, pcKeysByLabel works out which
 * PC key a host key stands for on the current layout; its result is again an SDL scan code, so it
 * can be fed to the two expanders. altKeypadTransitions needs no key at all and spells out the
 * bytes directly.
 */
#include "platform/host/sdl/scancodes.h"

#include <array>
#include <string>

namespace platform::sdl {

namespace {

// A key's code byte; kGrey marks keys of the enhanced keyboard that send the
// E0 prefix first (the grey cursor block, right Ctrl/Alt, keypad Enter and /).
constexpr uint16_t kGrey = 0x100;
// Markers for the two keys whose sequences do not follow from a single code byte. Their entries
// hold nothing else, so the expanders compare them whole and must do so before they build the
// ordinary forms.
constexpr uint16_t kPrintScreen = 0x200;
constexpr uint16_t kPause = 0x400;

// Entries not set here stay 0, which the lookups take as a key the PC does not have.
constexpr std::array<uint16_t, SDL_NUM_SCANCODES> makeTable() {
  std::array<uint16_t, SDL_NUM_SCANCODES> t{};
  // Main block, row by row as the PC/AT keyboard numbers it.
  t[SDL_SCANCODE_ESCAPE] = 0x01;
  const SDL_Scancode digits[] = {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4,
                                 SDL_SCANCODE_5, SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8,
                                 SDL_SCANCODE_9, SDL_SCANCODE_0};
  // The order of the list is the code: 1 gets 02h, 9 gets 0Ah, and 0, which comes last, gets 0Bh.
  for (int i = 0; i < 10; ++i) t[digits[i]] = uint16_t(0x02 + i);
  t[SDL_SCANCODE_MINUS] = 0x0C;
  t[SDL_SCANCODE_EQUALS] = 0x0D;
  t[SDL_SCANCODE_BACKSPACE] = 0x0E;
  t[SDL_SCANCODE_TAB] = 0x0F;
  const SDL_Scancode row1[] = {
      SDL_SCANCODE_Q,     SDL_SCANCODE_W, SDL_SCANCODE_E,           SDL_SCANCODE_R,
      SDL_SCANCODE_T,     SDL_SCANCODE_Y, SDL_SCANCODE_U,           SDL_SCANCODE_I,
      SDL_SCANCODE_O,     SDL_SCANCODE_P, SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_RIGHTBRACKET,
      SDL_SCANCODE_RETURN};
  for (int i = 0; i < 13; ++i) t[row1[i]] = uint16_t(0x10 + i);
  t[SDL_SCANCODE_LCTRL] = 0x1D;
  const SDL_Scancode row2[] = {SDL_SCANCODE_A,         SDL_SCANCODE_S,          SDL_SCANCODE_D,
                               SDL_SCANCODE_F,         SDL_SCANCODE_G,          SDL_SCANCODE_H,
                               SDL_SCANCODE_J,         SDL_SCANCODE_K,          SDL_SCANCODE_L,
                               SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_GRAVE,
                               SDL_SCANCODE_LSHIFT,    SDL_SCANCODE_BACKSLASH};
  // From A at 1Eh to left Shift at 2Ah and backslash at 2Bh; a key inserted in the list would
  // shift all those after it.
  for (int i = 0; i < 14; ++i) t[row2[i]] = uint16_t(0x1E + i);
  t[SDL_SCANCODE_NONUSHASH] = 0x2B;  // the ISO key in the backslash position
  const SDL_Scancode row3[] = {SDL_SCANCODE_Z,     SDL_SCANCODE_X,      SDL_SCANCODE_C,
                               SDL_SCANCODE_V,     SDL_SCANCODE_B,      SDL_SCANCODE_N,
                               SDL_SCANCODE_M,     SDL_SCANCODE_COMMA,  SDL_SCANCODE_PERIOD,
                               SDL_SCANCODE_SLASH, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_KP_MULTIPLY,
                               SDL_SCANCODE_LALT,  SDL_SCANCODE_SPACE,  SDL_SCANCODE_CAPSLOCK};
  for (int i = 0; i < 15; ++i) t[row3[i]] = uint16_t(0x2C + i);
  // SDL numbers F1 to F10 in a row, as the codes 3Bh to 44h are; F11 and F12 lie apart and are set
  // on their own.
  for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_F1 + i] = uint16_t(0x3B + i);
  t[SDL_SCANCODE_NUMLOCKCLEAR] = 0x45;
  t[SDL_SCANCODE_SCROLLLOCK] = 0x46;
  // Numeric keypad.
  t[SDL_SCANCODE_KP_7] = 0x47;
  t[SDL_SCANCODE_KP_8] = 0x48;
  t[SDL_SCANCODE_KP_9] = 0x49;
  t[SDL_SCANCODE_KP_MINUS] = 0x4A;
  t[SDL_SCANCODE_KP_4] = 0x4B;
  t[SDL_SCANCODE_KP_5] = 0x4C;
  t[SDL_SCANCODE_KP_6] = 0x4D;
  t[SDL_SCANCODE_KP_PLUS] = 0x4E;
  t[SDL_SCANCODE_KP_1] = 0x4F;
  t[SDL_SCANCODE_KP_2] = 0x50;
  t[SDL_SCANCODE_KP_3] = 0x51;
  t[SDL_SCANCODE_KP_0] = 0x52;
  t[SDL_SCANCODE_KP_PERIOD] = 0x53;
  t[SDL_SCANCODE_NONUSBACKSLASH] = 0x56;
  t[SDL_SCANCODE_F11] = 0x57;
  t[SDL_SCANCODE_F12] = 0x58;
  // Keys of national keyboards.
  t[SDL_SCANCODE_INTERNATIONAL1] = 0x73;
  t[SDL_SCANCODE_INTERNATIONAL2] = 0x70;
  t[SDL_SCANCODE_INTERNATIONAL3] = 0x7D;
  t[SDL_SCANCODE_INTERNATIONAL4] = 0x79;
  t[SDL_SCANCODE_INTERNATIONAL5] = 0x7B;
  // Grey keys: E0 and the code of the keypad or main-block key they double.
  t[SDL_SCANCODE_KP_ENTER] = kGrey | 0x1C;
  t[SDL_SCANCODE_RCTRL] = kGrey | 0x1D;
  t[SDL_SCANCODE_KP_DIVIDE] = kGrey | 0x35;
  t[SDL_SCANCODE_RALT] = kGrey | 0x38;
  t[SDL_SCANCODE_HOME] = kGrey | 0x47;
  t[SDL_SCANCODE_UP] = kGrey | 0x48;
  t[SDL_SCANCODE_PAGEUP] = kGrey | 0x49;
  t[SDL_SCANCODE_LEFT] = kGrey | 0x4B;
  t[SDL_SCANCODE_RIGHT] = kGrey | 0x4D;
  t[SDL_SCANCODE_END] = kGrey | 0x4F;
  t[SDL_SCANCODE_DOWN] = kGrey | 0x50;
  t[SDL_SCANCODE_PAGEDOWN] = kGrey | 0x51;
  t[SDL_SCANCODE_INSERT] = kGrey | 0x52;
  t[SDL_SCANCODE_DELETE] = kGrey | 0x53;
  t[SDL_SCANCODE_LGUI] = kGrey | 0x5B;
  t[SDL_SCANCODE_RGUI] = kGrey | 0x5C;
  t[SDL_SCANCODE_APPLICATION] = kGrey | 0x5D;
  t[SDL_SCANCODE_PRINTSCREEN] = kPrintScreen;
  t[SDL_SCANCODE_PAUSE] = kPause;
  return t;
}

constexpr auto kTable = makeTable();

// The list may hold at most six bytes, the size of the array, which Pause fills exactly; nothing
// here checks it.
ScanBytes bytesOf(std::initializer_list<uint8_t> list) {
  ScanBytes b;
  for (uint8_t v : list) b.bytes[b.count++] = v;
  return b;
}

// The range test keeps a scan code from outside the table from indexing past it; such a key reads
// as absent.
uint16_t entry(SDL_Scancode key) {
  return key > SDL_SCANCODE_UNKNOWN && key < SDL_NUM_SCANCODES ? kTable[key] : 0;
}

}  // namespace

ScanBytes set1Make(SDL_Scancode key) {
  uint16_t e = entry(key);
  if (e == 0) return {};
  if (e == kPrintScreen) return bytesOf({0xE0, 0x2A, 0xE0, 0x37});
  if (e == kPause) return bytesOf({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
  // The cast drops the kGrey bit: right Ctrl, 11Dh in the table, sends E0 1D, and E0 9D on its
  // release.
  if (e & kGrey) return bytesOf({0xE0, uint8_t(e)});
  return bytesOf({uint8_t(e)});
}

ScanBytes set1Break(SDL_Scancode key) {
  uint16_t e = entry(key);
  if (e == 0 || e == kPause) return {};
  if (e == kPrintScreen) return bytesOf({0xE0, 0xB7, 0xE0, 0xAA});
  if (e & kGrey) return bytesOf({0xE0, uint8_t(e | 0x80)});
  return bytesOf({uint8_t(e | 0x80)});
}

// Relies on SDL's numbering, where the letters and digits are one run and space to slash another;
// Return, Escape, Backspace and Tab lie between the two and are left out.
bool typingKey(SDL_Scancode key) {
  return (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_0) ||
         (key >= SDL_SCANCODE_SPACE && key <= SDL_SCANCODE_SLASH) ||
         key == SDL_SCANCODE_NONUSBACKSLASH;
}

// Works in three passes: letters claim the PC key of their label, the places left empty are
// gathered, and the displaced keys are given those. On AZERTY the semicolon position is labelled M
// and becomes M; the key at M's position, labelled with a comma, then gets the semicolon's place.
PcKeys pcKeysByLabel(const std::function<SDL_Keycode(SDL_Scancode)>& keycodeOf) {
  PcKeys keys;
  for (int i = 0; i < SDL_NUM_SCANCODES; ++i) keys[size_t(i)] = SDL_Scancode(i);
  std::array<int, SDL_NUM_SCANCODES> takenBy;  // the host key a PC key went to
  takenBy.fill(-1);
  std::vector<SDL_Scancode> moved;
  for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
    const SDL_Scancode host = SDL_Scancode(i);
    if (!typingKey(host)) continue;
    const SDL_Keycode k = keycodeOf(host);
    // Only plain a to z move a key; a layout that gives other letters leaves its keys at their
    // positions.
    if (k < 'a' || k > 'z') continue;
    const SDL_Scancode letter = SDL_Scancode(SDL_SCANCODE_A + (k - 'a'));
    if (takenBy[letter] >= 0) continue;  // a second key with the same label keeps its place
    keys[host] = letter;
    takenBy[letter] = i;
    if (letter != host) moved.push_back(host);
  }
  // The places letters left, for the keys whose place a letter took.
  std::vector<SDL_Scancode> free;
  for (SDL_Scancode host : moved) {
    // A moved key's own place is free only if no other letter claimed it: where A and Q swap,
    // neither leaves a gap.
    if (takenBy[host] < 0) free.push_back(host);
  }
  size_t next = 0;
  for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
    const SDL_Scancode host = SDL_Scancode(i);
    // Passed over are keys that already moved, keys whose place nobody took, and letters that sit
    // on their own place.
    if (keys[host] != host || takenBy[host] < 0 || takenBy[host] == i) continue;
    if (next < free.size()) {
      keys[host] = free[next];
      takenBy[free[next++]] = i;
    } else {
      keys[host] = SDL_SCANCODE_UNKNOWN;  // no place left: a key the PC has not
    }
  }
  return keys;
}

std::vector<ScanBytes> altKeypadTransitions(uint8_t character) {
  // Keypad make codes indexed by digit, 0 to 9; the keypad's rows run 7-8-9 from the top, so the
  // codes do not rise with the digits.
  static constexpr uint8_t kDigits[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                          0x4C, 0x4D, 0x47, 0x48, 0x49};
  std::vector<ScanBytes> out;
  if (character == 0) return out;
  out.push_back(bytesOf({0x38}));
  // The number goes in without leading zeros: 225 gives 38, then 50 D0, 50 D0, 4C CC, and last B8.
  for (char d : std::to_string(character)) {
    out.push_back(bytesOf({kDigits[d - '0']}));
    out.push_back(bytesOf({uint8_t(kDigits[d - '0'] | 0x80)}));
  }
  // Alt must go up last, since its release is what makes the PC's BIOS deliver the number as a
  // character.
  out.push_back(bytesOf({0xB8}));
  return out;
}

}  // namespace platform::sdl
