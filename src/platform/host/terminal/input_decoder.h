#pragma once
// The bytes a terminal sends, told apart: keys (plain bytes, xterm escape
// sequences, the kitty keyboard protocol with its presses and releases),
// SGR mouse reports, focus changes, and the terminal's answers to our
// queries. Pure: fed bytes, it hands out events, so it can be replayed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/headless/key_names.h"

namespace platform::term {

namespace mods {
constexpr uint8_t kShift = 1, kAlt = 2, kCtrl = 4;
}

struct InputEvent {
  enum class Kind : uint8_t { Key, Mouse, Focus, Reply };
  enum class Action : uint8_t { Stroke, Press, Release };
  enum class Reply : uint8_t {
    DeviceAttributes,     // CSI ? params c
    KittyKeyboard,        // CSI ? flags u
    TextAreaPixels,       // CSI 4 ; height ; width t
    CellPixels,           // CSI 6 ; height ; width t
    ModeReport,           // CSI ? mode ; value $ y
    KittyGraphics,        // APC G i=id ; OK / error (params: the id)
    SecondaryAttributes,  // CSI > params c
    Version,              // DCS > | text ST (text: the name and version)
    GraphicsAttributes,   // CSI ? item ; status ; value S
    Other
  };
  Kind kind = Kind::Key;
  // Key: a named key (keyTransition's names) or, for the main block's
  // characters, `ch` (printable ASCII as typed, Shift included).
  std::string key;
  char ch = 0;
  // Key: a character beyond ASCII as the terminal sent it (UTF-8); it is
  // typed as a PC user types it, with Alt and its number on the keypad.
  std::string text;
  uint8_t mods = 0;
  Action action = Action::Stroke;
  // Mouse: button 0 left, 1 right, 2 middle, -1 none (motion); wheel ignored.
  int button = -1;
  bool down = false;
  bool motion = false;
  int x = 0, y = 0;  // as reported, 1-based
  // Focus
  bool focusIn = false;
  // Reply
  Reply reply = Reply::Other;
  std::vector<int> params;
  bool ok = false;  // KittyGraphics: OK
};

// The PC's keyboard buffer holds 15 keys: keys beyond what the program has
// taken are dropped, as the BIOS drops them, not queued.
constexpr size_t kTypeAhead = 15;

class InputDecoder {
 public:
  // The longest escape sequence and the longest string (OSC, DCS, APC, PM,
  // SOS) kept whole: anything a terminal answers fits; what is longer is
  // dropped up to its end, whatever its length.
  static constexpr size_t kMaxSequence = 256;
  static constexpr size_t kMaxString = 4096;
  // What the decoder holds at most: a string at its limit (its ESC and
  // introducer, the ESC of its ST) and a piece.
  static constexpr size_t kMaxHeld = kMaxString + 3 + kMaxSequence;

  InputDecoder() { buffer_.reserve(kMaxHeld); }

  // Decodes what can be decoded; an incomplete sequence (a lone ESC among
  // them) waits for more bytes or for flush().
  void feed(const char* data, size_t n, std::vector<InputEvent>& out);
  // True while bytes wait: the caller calls flush() after a short pause.
  bool pending() const { return !buffer_.empty() || skip_ != Skip::None; }
  // The pause came: a lone ESC is the Esc key; a cut-off sequence is dropped.
  void flush(std::vector<InputEvent>& out);
  // With the kitty keyboard protocol on, a key sequence without an event
  // type is a press (its release follows by itself).
  void setKittyKeys(bool on) { kitty_ = on; }
  // The bytes held for a sequence not yet complete (for the tests).
  size_t heldBytes() const { return buffer_.capacity(); }

 private:
  // What is dropped up to its end: an overlong sequence or string, and a
  // string's ESC that may be the start of its ST.
  enum class Skip : uint8_t { None, Csi, CsiIntermediates, String, StringEsc };
  // Decodes what buffer_ holds; what waits stays.
  void decodeBuffered(bool final, std::vector<InputEvent>& out);
  // Drops bytes of the item being skipped; returns how many it took.
  size_t skip(const char* data, size_t n);
  // Decodes one item at the front of in_; returns the bytes used, 0 when
  // more are needed.
  size_t decodeOne(bool final, std::vector<InputEvent>& out);
  size_t decodeEscape(bool final, std::vector<InputEvent>& out);
  size_t decodeCsi(size_t start, uint8_t extraMods, std::vector<InputEvent>& out);
  size_t decodeString(size_t start, std::vector<InputEvent>& out);
  std::string buffer_;
  std::string_view in_;  // the part of buffer_ being decoded
  Skip skip_ = Skip::None;
  bool kitty_ = false;
};

// The key transitions (set-1 bytes) an event stands for. A stroke presses
// its modifiers, the key, and lets them go; a press or release (kitty) is
// that one transition. Empty for a key the PC keyboard lacks.
std::vector<ScanBytes> keyTransitions(const InputEvent& e);

}  // namespace platform::term
