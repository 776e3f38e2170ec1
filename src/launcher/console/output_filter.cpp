#include "launcher/console/output_filter.h"

#include <algorithm>

#include "common/code_page.h"

namespace launcher::console {
namespace {

constexpr uint8_t kEsc = 0x1B, kBel = 0x07, kCan = 0x18, kSub = 0x1A, kDel = 0x7F;
constexpr char32_t kReplacementCharacter = 0xFFFD;

// The strings the library acts on, and only those: titles, and the status
// requests (DECRQSS) it knows; it answers any other request with a reply
// formatted from memory that is not there.
bool handedOn(bool osc, std::string_view body) {
  if (osc) return body.size() >= 2 && body[0] >= '0' && body[0] <= '2' && body[1] == ';';
  for (std::string_view known : {"$qm", "$qr", "$qs", "$q q", "$q\"q"})
    if (body == known) return true;
  return false;
}

}  // namespace

OutputFilter::OutputFilter(int columns) : columns_(columns), probe_(vterm_new(1, 8)) {
  vterm_set_utf8(probe_, 1);
  vterm_state_reset(vterm_obtain_state(probe_), 1);
  string_.reserve(kMaxString);
}

OutputFilter::~OutputFilter() {
  vterm_free(probe_);
}

void OutputFilter::feed(std::string_view in, std::string& out) {
  for (char c : in) byte(static_cast<uint8_t>(c), out);
}

void OutputFilter::byte(uint8_t b, std::string& out) {
  switch (state_) {
    case State::Ground:
      ground(b, out);
      break;
    case State::Escape:
      escape(b, out);
      break;
    case State::Csi:
    case State::CsiIgnore:
      csi(b, out);
      break;
    case State::String:
    case State::StringEscape:
      string(b, out);
      break;
  }
}

void OutputFilter::ground(uint8_t b, std::string& out) {
  if (more_ > 0 || b >= 0x80) {
    utf8(b, out);
  } else if (b == kEsc) {
    startEscape();
  } else if (b < 0x20) {
    control(b, out);
  } else if (b != kDel) {
    text(b, out);
  }
}

void OutputFilter::utf8(uint8_t b, std::string& out) {
  if (more_ > 0) {
    if ((b & 0xC0) == 0x80) {
      code_ = code_ << 6 | (b & 0x3F);
      if (--more_ > 0) return;
      char32_t c = code_;
      bool valid = c >= least_ && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
      // C1 controls sent as characters are not printable; the library
      // would move the cursor back for each.
      if (!valid) {
        text(kReplacementCharacter, out);
      } else if (c >= 0xA0) {
        text(c, out);
      }
      return;
    }
    // Cut short: what came stands for one bad character, and this byte
    // starts afresh.
    more_ = 0;
    text(kReplacementCharacter, out);
    ground(b, out);
    return;
  }
  if (b >= 0xC2 && b <= 0xDF) {
    code_ = b & 0x1F, more_ = 1, least_ = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    code_ = b & 0x0F, more_ = 2, least_ = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    code_ = b & 0x07, more_ = 3, least_ = 0x10000;
  } else {
    text(kReplacementCharacter, out);
  }
}

void OutputFilter::text(char32_t c, std::string& out) {
  const size_t start = out.size();
  cp437::appendUtf8(out, c);
  const int w = width(c);
  if (w == 0) {
    if (marks_ >= kMaxMarks) {
      out.resize(start);
      return;
    }
    ++marks_;
    if (!cluster_.empty()) cluster_.append(out, start);
  } else {
    marks_ = 0;
    cluster_.assign(out, start);
  }
}

void OutputFilter::control(uint8_t b, std::string& out) {
  out += char(b);
}

int OutputFilter::width(char32_t c) {
  // Nothing below the combining diacritical marks is wide or without width.
  if (c < 0x300) return 1;
  uint32_t& cached = widthCache_[c % widthCache_.size()];
  if (cached >> 2 == c) return int(cached & 3);
  // On the probe's own screen, after a character with width: the columns
  // the cursor moves on.
  std::string s = "\x1b[Ha\x1b[H";
  cp437::appendUtf8(s, c);
  vterm_input_write(probe_, s.data(), s.size());
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(probe_), &pos);
  const int w = std::clamp(pos.col, 0, 2);
  cached = uint32_t(c) << 2 | uint32_t(w);
  return w;
}

void OutputFilter::startEscape() {
  state_ = State::Escape;
  intermediateCount_ = 0;
  tooManyIntermediates_ = false;
}

void OutputFilter::escape(uint8_t b, std::string& out) {
  if (b == kEsc) {
    startEscape();
  } else if (b == kCan || b == kSub) {
    state_ = State::Ground;
  } else if (b < 0x20) {
    control(b, out);
  } else if (b < 0x30) {
    if (intermediateCount_ < kMaxIntermediates) {
      intermediates_[size_t(intermediateCount_++)] = char(b);
    } else {
      tooManyIntermediates_ = true;
    }
  } else if (b == kDel) {
  } else if (b >= 0x80) {
    // Not part of any sequence: the escape is dropped, the byte is text.
    state_ = State::Ground;
    ground(b, out);
  } else if (intermediateCount_ == 0 && b == '[') {
    state_ = State::Csi;
    leader_ = 0;
    values_[0] = -1;
    last_ = 0;
    started_ = false;
    dropping_ = false;
  } else if (intermediateCount_ == 0 &&
             (b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_')) {
    state_ = State::String;
    kind_ = b == ']' ? StringKind::Osc : b == 'P' ? StringKind::Dcs : StringKind::Ignored;
    string_.clear();
    stringTooLong_ = false;
  } else {
    state_ = State::Ground;
    // The library starts a CSI, OSC or DCS on these finals whatever the
    // intermediates, and so would take what follows differently from here.
    if (tooManyIntermediates_ ||
        std::string_view("[]PX^_\\").find(char(b)) != std::string_view::npos)
      return;
    out += char(kEsc);
    out.append(intermediates_.data(), size_t(intermediateCount_));
    out += char(b);
  }
}

void OutputFilter::csi(uint8_t b, std::string& out) {
  if (b == kEsc) {
    startEscape();
    return;
  }
  if (b == kCan || b == kSub) {
    state_ = State::Ground;
    return;
  }
  if (b < 0x20) {
    control(b, out);
    return;
  }
  if (b >= 0x80) {
    state_ = State::Ground;
    ground(b, out);
    return;
  }
  if (b >= 0x40 && b < kDel) {
    const bool ignored = state_ == State::CsiIgnore;
    state_ = State::Ground;
    if (!ignored) csiEnd(b, out);
    return;
  }
  if (b == kDel || state_ == State::CsiIgnore) return;
  if (b < 0x30) {
    if (intermediateCount_ < kMaxIntermediates) {
      intermediates_[size_t(intermediateCount_++)] = char(b);
    } else {
      state_ = State::CsiIgnore;
    }
    started_ = true;
    return;
  }
  // A parameter byte after intermediates, or a leader after the start,
  // makes the sequence one no terminal acts on.
  if (intermediateCount_ > 0) {
    state_ = State::CsiIgnore;
    return;
  }
  if (b >= 0x3C) {
    if (started_) {
      state_ = State::CsiIgnore;
    } else {
      leader_ = char(b);
      started_ = true;
    }
    return;
  }
  started_ = true;
  if (dropping_) return;
  if (b <= '9') {
    int32_t& v = values_[size_t(last_)];
    v = std::min<int32_t>((v < 0 ? 0 : v) * 10 + (b - '0'), int32_t(kMaxValue));
    return;
  }
  // ';' or ':'
  if (last_ + 1 >= kMaxParameters) {
    dropping_ = true;
    return;
  }
  separators_[size_t(last_)] = char(b);
  values_[size_t(++last_)] = -1;
}

void OutputFilter::csiEnd(uint8_t final, std::string& out) {
  if (final == 'b') {
    // The library's repeat (REP) loops for ever when what it saved of the
    // last run of text has no width, and writes a wide character past the
    // line's end; which it saved depends on how the text was cut. So the
    // repeat is done here, as the characters it stands for, at most a line
    // of them.
    if (leader_ != 0 || intermediateCount_ != 0 || cluster_.empty()) return;
    const int32_t count = std::min(std::max(values_[0], int32_t(1)), int32_t(columns_));
    for (int32_t i = 0; i < count; ++i) out += cluster_;
    return;
  }
  out += "\x1b[";
  if (leader_ != 0) out += leader_;
  for (int i = 0; i <= last_; ++i) {
    if (values_[size_t(i)] >= 0) out += std::to_string(values_[size_t(i)]);
    if (i < last_) out += separators_[size_t(i)];
  }
  out.append(intermediates_.data(), size_t(intermediateCount_));
  out += char(final);
}

void OutputFilter::string(uint8_t b, std::string& out) {
  if (state_ == State::StringEscape) {
    state_ = State::String;
    if (b == '\\') {
      state_ = State::Ground;
      if (kind_ == StringKind::Ignored || stringTooLong_) return;
      if (!handedOn(kind_ == StringKind::Osc, string_)) return;
      out += kind_ == StringKind::Osc ? "\x1b]" : "\x1bP";
      out += string_;
      out += "\x1b\\";
      return;
    }
    // An escape of another kind ends the string unfinished, and starts.
    startEscape();
    escape(b, out);
    return;
  }
  if (b == kEsc) {
    state_ = State::StringEscape;
  } else if (b == kCan || b == kSub) {
    state_ = State::Ground;
  } else if (b == kBel && kind_ == StringKind::Osc) {
    // As xterm: BEL ends an OSC string as ST does.
    state_ = State::StringEscape;
    string(uint8_t('\\'), out);
  } else if (b >= 0x20 && b < kDel) {
    if (string_.size() < kMaxString) {
      string_ += char(b);
    } else {
      stringTooLong_ = true;
    }
  }
  // Other controls and what is not ASCII (titles the console does not show)
  // are left out.
}

}  // namespace launcher::console
