#include "platform/host/terminal/input_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::term {
namespace {

using Ev = InputEvent;
constexpr int kMaxMouse = 65535;

Ev keyEvent(const char* name, uint8_t m, Ev::Action a = Ev::Action::Stroke) {
  Ev e;
  e.key = name;
  e.mods = m;
  e.action = a;
  return e;
}

Ev charEvent(char c, uint8_t m, Ev::Action a = Ev::Action::Stroke) {
  Ev e;
  e.ch = c;
  e.mods = m;
  e.action = a;
  return e;
}

// The modifier parameter of xterm and kitty: 1 + shift 1, alt 2, ctrl 4
// (super and the locks are not the PC's).
uint8_t modsFromParam(int p) {
  if (p < 1) return 0;
  return uint8_t((p - 1) & 7);
}

Ev::Action actionFromParam(int p) {
  if (p == 3) return Ev::Action::Release;
  if (p == 1 || p == 2) return Ev::Action::Press;
  return Ev::Action::Stroke;
}

// A control byte or printable ASCII character as a key.
bool byteKey(unsigned char b, uint8_t m, Ev& e) {
  switch (b) {
    case 0x0D:
      e = keyEvent("enter", m);
      return true;
    case 0x09:
      e = keyEvent("tab", m);
      return true;
    case 0x7F:
    case 0x08:
      e = keyEvent("backspace", m);
      return true;
    case 0x1B:
      e = keyEvent("esc", m);
      return true;
    case 0x20:
      e = keyEvent("space", m);
      return true;
    default:
      break;
  }
  if (b >= 0x01 && b <= 0x1A) {
    e = charEvent(char('a' + b - 1), uint8_t(m | mods::kCtrl));
    return true;
  }
  if (b > 0x20 && b < 0x7F) {
    e = charEvent(char(b), m);
    return true;
  }
  return false;
}

// The named keys of CSI n ~ (xterm and kitty alike).
const char* tildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return "home";
    case 2:
      return "ins";
    case 3:
      return "del";
    case 4:
    case 8:
      return "end";
    case 5:
      return "pgup";
    case 6:
      return "pgdn";
    case 11:
      return "f1";
    case 12:
      return "f2";
    case 13:
      return "f3";
    case 14:
      return "f4";
    case 15:
      return "f5";
    case 17:
      return "f6";
    case 18:
      return "f7";
    case 19:
      return "f8";
    case 20:
      return "f9";
    case 21:
      return "f10";
    case 23:
      return "f11";
    case 24:
      return "f12";
    default:
      return nullptr;
  }
}

// The final letters of CSI and SS3 cursor and function keys.
const char* letterKey(char c) {
  switch (c) {
    case 'A':
      return "up";
    case 'B':
      return "down";
    case 'C':
      return "right";
    case 'D':
      return "left";
    case 'H':
      return "home";
    case 'F':
      return "end";
    case 'P':
      return "f1";
    case 'Q':
      return "f2";
    case 'R':
      return "f3";
    case 'S':
      return "f4";
    case 'M':
      return "kpenter";
    default:
      return nullptr;
  }
}

// A kitty key number (CSI number u): text keys by their unshifted character,
// the functional keys from the private use area.
bool kittyKey(int code, uint8_t m, Ev::Action a, Ev& e) {
  switch (code) {
    case 57441:
    case 57447:
      e = keyEvent(code == 57441 ? "lshift" : "rshift", 0, a);
      return true;
    case 57442:
    case 57448:
      e = keyEvent("ctrl", 0, a);
      return true;
    case 57443:
    case 57449:
      e = keyEvent("alt", 0, a);
      return true;
    case 57414:
      e = keyEvent("kpenter", m, a);
      return true;
    case 57417:
      e = keyEvent("left", m, a);
      return true;
    case 57418:
      e = keyEvent("right", m, a);
      return true;
    case 57419:
      e = keyEvent("up", m, a);
      return true;
    case 57420:
      e = keyEvent("down", m, a);
      return true;
    case 57421:
      e = keyEvent("pgup", m, a);
      return true;
    case 57422:
      e = keyEvent("pgdn", m, a);
      return true;
    case 57423:
      e = keyEvent("home", m, a);
      return true;
    case 57424:
      e = keyEvent("end", m, a);
      return true;
    case 57425:
      e = keyEvent("ins", m, a);
      return true;
    case 57426:
      e = keyEvent("del", m, a);
      return true;
    default:
      break;
  }
  if (code >= 57399 && code <= 57408) {  // keypad digits
    e = charEvent(char('0' + code - 57399), m, a);
    return true;
  }
  if (code > 0 && code < 0x80 && byteKey(uint8_t(code), m, e)) {
    // Control bytes never arrive as kitty codes except these four keys.
    if (code < 0x20 && code != 0x0D && code != 0x09 && code != 0x1B && code != 0x08) return false;
    e.action = a;
    return true;
  }
  return false;
}

// Numbers of a parameter string "1;5:3" as [[1], [5, 3]].
std::vector<std::vector<int>> parseParams(const std::string& s) {
  std::vector<std::vector<int>> out(1);
  for (char c : s) {
    if (c == ';') {
      out.emplace_back();
    } else if (c == ':') {
      if (out.back().empty()) out.back().push_back(0);
      out.back().push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (out.back().empty()) out.back().push_back(0);
      int& v = out.back().back();
      if (v < 100000000) v = v * 10 + (c - '0');
    }
  }
  return out;
}

int param(const std::vector<std::vector<int>>& p, size_t i, size_t sub = 0, int dflt = 0) {
  if (i >= p.size() || sub >= p[i].size()) return dflt;
  return p[i][sub];
}

// The length of one UTF-8 character at s, 0 when it is not valid UTF-8
// (then a byte with bit 7 is the 8-bit meta form of Alt), -1 when cut off.
int utf8Length(std::string_view s, size_t at) {
  unsigned char b = s[at];
  int n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (b >= 0xF5 || n == 0) return 0;
  for (int i = 1; i < n; ++i) {
    if (at + i >= s.size()) return -1;
    if ((static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

void InputDecoder::feed(const char* data, size_t n, std::vector<InputEvent>& out) {
  size_t i = 0;
  while (i < n) {
    if (skip_ != Skip::None) {
      i += skip(data + i, n - i);
      continue;
    }
    // A piece at a time, so that what waits is cut at its limit before it
    // grows past it.
    size_t take = std::min(n - i, kMaxSequence);
    buffer_.append(data + i, take);
    i += take;
    decodeBuffered(false, out);
    if (buffer_.size() < 2 || buffer_[0] != 0x1B) continue;
    char kind = buffer_[1];
    bool string = kind == 'P' || kind == '_' || kind == ']' || kind == '^' || kind == 'X';
    // A string's last ESC may begin its ST.
    size_t length = buffer_.size() - 2 - (string && buffer_.back() == 0x1B ? 1 : 0);
    if (length > (string ? kMaxString : kMaxSequence)) {
      if (string) {
        skip_ = buffer_.back() == 0x1B ? Skip::StringEsc : Skip::String;
      } else {
        bool inter = std::any_of(buffer_.begin() + 2, buffer_.end(),
                                 [](char c) { return c >= 0x20 && c <= 0x2F; });
        skip_ = inter ? Skip::CsiIntermediates : Skip::Csi;
      }
      buffer_.clear();
    }
  }
}

void InputDecoder::flush(std::vector<InputEvent>& out) {
  // The pause came inside a string: an ESC not yet followed by its
  // backslash was the Esc key.
  if (skip_ == Skip::StringEsc) out.push_back(keyEvent("esc", 0));
  skip_ = Skip::None;
  decodeBuffered(true, out);
}

void InputDecoder::decodeBuffered(bool final, std::vector<InputEvent>& out) {
  const std::string_view all(buffer_);
  size_t at = 0;
  while (at < all.size()) {
    in_ = all.substr(at);
    size_t used = decodeOne(final, out);
    if (used == 0) {
      if (!final) break;
      used = in_.size();
    }
    at += used;
  }
  in_ = {};
  buffer_.erase(0, at);
}

size_t InputDecoder::skip(const char* data, size_t n) {
  size_t i = 0;
  while (i < n && skip_ != Skip::None) {
    unsigned char b = static_cast<unsigned char>(data[i]);
    switch (skip_) {
      case Skip::Csi:
      case Skip::CsiIntermediates:
        // Parameters, intermediates, up to the final byte, as a CSI is
        // decoded; an ESC starts afresh, a stray byte ends it.
        if (b == 0x1B) {
          skip_ = Skip::None;
          return i;
        }
        if (b >= 0x20 && b <= 0x2F) {
          skip_ = Skip::CsiIntermediates;
        } else if (b < 0x30 || b > 0x3F || skip_ == Skip::CsiIntermediates) {
          skip_ = Skip::None;
        }
        break;
      case Skip::String:
        if (b == 0x07) skip_ = Skip::None;
        if (b == 0x1B) skip_ = Skip::StringEsc;
        break;
      case Skip::StringEsc:
        skip_ = Skip::None;
        if (b != '\\') {
          // Not ST: the string ends here and the ESC begins what follows.
          buffer_ = "\033";
          return i;
        }
        break;
      case Skip::None:
        break;
    }
    ++i;
  }
  return i;
}

size_t InputDecoder::decodeOne(bool final, std::vector<InputEvent>& out) {
  unsigned char b = in_[0];
  if (b == 0x1B) return decodeEscape(final, out);
  Ev e;
  if (b < 0x80) {
    if (byteKey(b, 0, e)) out.push_back(e);
    return 1;
  }
  int n = utf8Length(in_, 0);
  if (n < 0) return final ? in_.size() : 0;
  if (n > 0) {
    Ev t;
    t.text = std::string(in_.substr(0, size_t(n)));
    out.push_back(t);
    return size_t(n);
  }
  if (byteKey(uint8_t(b & 0x7F), mods::kAlt, e)) out.push_back(e);
  return 1;
}

size_t InputDecoder::decodeEscape(bool final, std::vector<InputEvent>& out) {
  if (in_.size() == 1) {
    if (!final) return 0;
    out.push_back(keyEvent("esc", 0));
    return 1;
  }
  char c = in_[1];
  if (c == '[') {
    size_t used = decodeCsi(2, 0, out);
    if (used == 0 && final) {
      out.push_back(charEvent('[', mods::kAlt));
      return 2;
    }
    return used;
  }
  if (c == 'O') {
    if (in_.size() < 3) {
      if (!final) return 0;
      out.push_back(charEvent('O', mods::kAlt | mods::kShift));
      return 2;
    }
    if (const char* k = letterKey(in_[2])) out.push_back(keyEvent(k, 0));
    return 3;
  }
  if (c == 'P' || c == '_' || c == ']' || c == '^' || c == 'X') {
    size_t used = decodeString(2, out);
    if (used == 0 && final) return in_.size();
    return used;
  }
  if (c == 0x1B) {
    // ESC ESC: the first is the Esc key; the second starts afresh.
    out.push_back(keyEvent("esc", 0));
    return 1;
  }
  // ESC and a key: that key with Alt.
  Ev e;
  if (byteKey(static_cast<unsigned char>(c), mods::kAlt, e)) out.push_back(e);
  return 2;
}

size_t InputDecoder::decodeCsi(size_t start, uint8_t extraMods, std::vector<InputEvent>& out) {
  size_t i = start;
  std::string prefix, params, inter;
  if (i < in_.size() && (in_[i] == '<' || in_[i] == '?' || in_[i] == '>' || in_[i] == '=')) {
    prefix = in_[i++];
  }
  while (i < in_.size() && in_[i] >= 0x30 && in_[i] <= 0x3F) params += in_[i++];
  while (i < in_.size() && in_[i] >= 0x20 && in_[i] <= 0x2F) inter += in_[i++];
  if (i >= in_.size()) return 0;
  char fin = in_[i];
  size_t used = i + 1;
  if (fin == 0x1B) return i;                  // cut off by an ESC, which starts afresh
  if (fin < 0x40 || fin > 0x7E) return used;  // malformed: dropped
  if (i - start > kMaxSequence) return used;  // too long to be one of ours, as if cut
  auto p = parseParams(params);
  Ev e;
  if (prefix == "<" && (fin == 'M' || fin == 'm')) {
    int b = param(p, 0);
    e.kind = Ev::Kind::Mouse;
    // No screen has more pixels than this: a larger report is its edge.
    e.x = std::min(param(p, 1), kMaxMouse);
    e.y = std::min(param(p, 2), kMaxMouse);
    e.motion = (b & 32) != 0;
    if (b & 64) return used;  // the wheel
    int low = b & 3;
    e.button = low == 0 ? 0 : low == 2 ? 1 : low == 1 ? 2 : -1;
    e.down = fin == 'M';
    if (e.motion) e.down = e.button >= 0;
    out.push_back(e);
    return used;
  }
  if (prefix == "?") {
    e.kind = Ev::Kind::Reply;
    for (const auto& v : p) e.params.push_back(v.empty() ? 0 : v[0]);
    if (fin == 'c') {
      e.reply = Ev::Reply::DeviceAttributes;
    } else if (fin == 'u') {
      e.reply = Ev::Reply::KittyKeyboard;
    } else if (fin == 'y' && inter == "$") {
      e.reply = Ev::Reply::ModeReport;
    } else if (fin == 'S') {
      e.reply = Ev::Reply::GraphicsAttributes;
    }
    out.push_back(e);
    return used;
  }
  if (prefix == ">" && fin == 'c') {
    e.kind = Ev::Kind::Reply;
    e.reply = Ev::Reply::SecondaryAttributes;
    for (const auto& v : p) e.params.push_back(v.empty() ? 0 : v[0]);
    out.push_back(e);
    return used;
  }
  if (!prefix.empty()) return used;
  uint8_t m = uint8_t(modsFromParam(param(p, 1, 0, 1)) | extraMods);
  Ev::Action a = actionFromParam(param(p, 1, 1, kitty_ ? 1 : 0));
  switch (fin) {
    case 't':
      if (param(p, 0) == 4 || param(p, 0) == 6) {
        e.kind = Ev::Kind::Reply;
        e.reply = param(p, 0) == 4 ? Ev::Reply::TextAreaPixels : Ev::Reply::CellPixels;
        e.params = {param(p, 1), param(p, 2)};
        out.push_back(e);
      }
      return used;
    case 'u':
      if (kittyKey(param(p, 0), m, a == Ev::Action::Stroke ? Ev::Action::Press : a, e)) {
        out.push_back(e);
      }
      return used;
    case '~':
      if (const char* k = tildeKey(param(p, 0))) out.push_back(keyEvent(k, m, a));
      return used;
    case 'Z':
      out.push_back(keyEvent("tab", uint8_t(m | mods::kShift), a));
      return used;
    case 'I':
    case 'O':
      if (params.empty()) {
        e.kind = Ev::Kind::Focus;
        e.focusIn = fin == 'I';
        out.push_back(e);
      }
      return used;
    default:
      if (const char* k = letterKey(fin)) out.push_back(keyEvent(k, m, a));
      return used;
  }
}

size_t InputDecoder::decodeString(size_t start, std::vector<InputEvent>& out) {
  // Up to ST (ESC \) or, for OSC, BEL.
  for (size_t i = start; i < in_.size(); ++i) {
    bool bel = in_[i] == 0x07;
    bool st = in_[i] == 0x1B && i + 1 < in_.size() && in_[i + 1] == '\\';
    if (in_[i] == 0x1B && i + 1 >= in_.size()) return 0;
    // An ESC that is not ST ends the string, dropped, and begins what follows.
    if (in_[i] == 0x1B && !st) return i;
    if (!bel && !st) continue;
    std::string_view body = in_.substr(start, i - start);
    if (body.size() > kMaxString) return i + (st ? 2 : 1);
    if (in_[1] == '_' && !body.empty() && body[0] == 'G') {
      Ev e;
      e.kind = Ev::Kind::Reply;
      e.reply = Ev::Reply::KittyGraphics;
      e.ok = body.find(";OK") != std::string_view::npos;
      size_t id = body.find("i=");
      if (id != std::string_view::npos && id < body.find(';')) {
        int n = 0;
        for (size_t k = id + 2; k < body.size() && k < id + 8 && body[k] >= '0' && body[k] <= '9';
             ++k) {
          n = n * 10 + (body[k] - '0');
        }
        e.params.push_back(n);
      }
      out.push_back(e);
    } else if (in_[1] == 'P' && body.size() >= 2 && body[0] == '>' && body[1] == '|') {
      Ev e;
      e.kind = Ev::Kind::Reply;
      e.reply = Ev::Reply::Version;
      // Printable ASCII only: it is matched against names, never shown raw.
      for (char c : body.substr(2)) {
        if (c >= 0x20 && c < 0x7F) e.text += c;
      }
      out.push_back(e);
    }
    return i + (st ? 2 : 1);
  }
  return 0;
}

std::vector<ScanBytes> keyTransitions(const InputEvent& e) {
  std::vector<ScanBytes> out;
  if (e.kind != InputEvent::Kind::Key) return out;
  std::string error;
  std::vector<ScanBytes> key;  // make then break of the key itself
  if (e.ch) {
    std::vector<ScanBytes> typed;
    if (!typedText(std::string(1, e.ch), typed, error)) return out;
    if (e.action != InputEvent::Action::Stroke) {
      // A kitty press or release: the key alone, its Shift came by itself.
      size_t keyAt = typed.size() == 4 ? 1 : 0;
      out.push_back(typed[keyAt + (e.action == InputEvent::Action::Release ? 1 : 0)]);
      return out;
    }
    key = typed;
  } else {
    ScanBytes make, brk;
    if (!keyTransition(e.key, true, make, error) || !keyTransition(e.key, false, brk, error)) {
      return out;
    }
    if (e.action == InputEvent::Action::Press) return {make};
    if (e.action == InputEvent::Action::Release) return {brk};
    key = {make, brk};
  }
  static const struct {
    uint8_t bit;
    const char* name;
  } kMods[] = {{mods::kShift, "lshift"}, {mods::kCtrl, "ctrl"}, {mods::kAlt, "alt"}};
  std::vector<const char*> held;
  for (const auto& m : kMods) {
    // A typed upper-case letter carries its own Shift.
    if (!(e.mods & m.bit) || (m.bit == mods::kShift && key.size() == 4)) continue;
    ScanBytes b;
    if (keyTransition(m.name, true, b, error)) out.push_back(b);
    held.push_back(m.name);
  }
  out.insert(out.end(), key.begin(), key.end());
  for (auto h = held.rbegin(); h != held.rend(); ++h) {
    ScanBytes b;
    if (keyTransition(*h, false, b, error)) out.push_back(b);
  }
  return out;
}

}  // namespace platform::term
