// Hostile terminal input: random bytes, sequences cut or broken, the replies
// a terminal gives to the front-end's queries (DA1, DA2, XTVERSION, sizes,
// kitty answers), pastes, mouse reports and strings of any length, fed to the
// real decoder in pieces of random size. What it holds stays within its
// limits, what it hands out is well formed, a string never becomes keys, the
// pieces do not change the events, and what a reply or a report says lands
// within a real display and the picture.
#include <gtest/gtest.h>

#include "fuzz/mutator.h"
#include "platform/host/terminal/input_decoder.h"
#include "platform/host/terminal/picture_encoder.h"
#include "platform/host/terminal/probe.h"

namespace {

using platform::term::InputDecoder;
using platform::term::InputEvent;

constexpr size_t kMostHeld = InputDecoder::kMaxHeld;

std::string number(fuzz::Mutator& m) {
  static const char* const kSpecial[] = {
      "0",          "1",          "65535",      "65536",      "100000",
      "2147483647", "2147483648", "4294967296", "9999999999", ""};
  if (m.chance(3)) return kSpecial[m.below(10)];
  return std::to_string(m.below(5000));
}

// One piece of what a terminal may send.
std::string piece(fuzz::Mutator& m) {
  const std::string n1 = number(m), n2 = number(m), n3 = number(m);
  switch (m.below(16)) {
    case 0:
      return "\033[?" + n1 + ";4;" + n2 + "c";  // DA1
    case 1:
      return "\033[>" + n1 + ";" + n2 + ";0c";  // DA2
    case 2:
      return "\033P>|xterm(" + n1 + ")\033\\";  // XTVERSION
    case 3:
      return "\033[4;" + n1 + ";" + n2 + "t";
    case 4:
      return "\033[6;" + n1 + ";" + n2 + "t";
    case 5:
      return "\033_Gi=31;" + std::string(m.chance(2) ? "OK" : "ENOENT:x") + "\033\\";
    case 6:
      return "\033[?" + n1 + "u";  // kitty keyboard flags
    case 7:
      return "\033[?1016;" + n1 + "$y";
    case 8:
      return "\033[<" + n1 + ";" + n2 + ";" + n3 + (m.chance(2) ? "M" : "m");  // mouse
    case 9:
      return "\033[" + n1 + ";" + n2 + ":" + n3 + (m.chance(2) ? "u" : "~");  // kitty keys
    case 10:
      return "\033[200~" + std::string(m.below(64), char('a' + m.below(26))) +
             (m.chance(2) ? "\033[201~" : "");  // a paste, perhaps never ended
    case 11: {
      // A string of any length, perhaps never ended, perhaps with an ESC.
      static const char kIntro[] = "P_]^X";
      std::string s = std::string("\033") + kIntro[m.below(5)];
      size_t len = m.chance(20) ? InputDecoder::kMaxString + m.below(9000) : m.below(100);
      for (size_t i = 0; i < len; ++i) s += char(0x20 + m.below(0x5F));
      if (m.chance(2)) s += m.chance(2) ? "\033\\" : "\007";
      return s;
    }
    case 12:
      return "\033[" + std::string(m.chance(10) ? 300 + m.below(2000) : m.below(20), '1');
    case 13:
      return std::string(1, char(0x1B)) + char(m.below(256));  // ESC and anything
    case 14:
      return "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3" + std::string(m.chance(2) ? "" : "\xA9");
    default: {
      std::string s;
      for (uint32_t i = m.below(32); i > 0; --i) s += char(m.below(256));
      return s;
    }
  }
}

// Events as text, to compare two decodings.
std::string describe(const std::vector<InputEvent>& events) {
  std::string s;
  for (const InputEvent& e : events) {
    s += std::to_string(int(e.kind)) + ":" + e.key + ":" + std::to_string(int(e.ch)) + ":" +
         e.text + ":" + std::to_string(e.mods) + ":" + std::to_string(int(e.action)) + ":" +
         std::to_string(e.button) + ":" + std::to_string(e.x) + "," + std::to_string(e.y) + ":" +
         std::to_string(int(e.reply)) + ":" + std::to_string(e.params.size()) + ";";
  }
  return s;
}

TEST(FuzzTerminalInput, TheDecoderStaysBoundedAndItsEventsWellFormedWhateverTheBytes) {
  fuzz::Mutator m(0x7E51);
  const int rounds = fuzz::iterations(1500);
  for (int round = 0; round < rounds; ++round) {
    std::string input;
    for (uint32_t n = 1 + m.below(12); n > 0; --n) input += piece(m);
    fuzz::Bytes bytes(input.begin(), input.end());
    if (m.chance(3)) m.changeInPlace(bytes);
    input.assign(bytes.begin(), bytes.end());

    // Whole, and in pieces of random size: the same events.
    InputDecoder whole, cut;
    std::vector<InputEvent> a, b;
    whole.feed(input.data(), input.size(), a);
    for (size_t at = 0; at < input.size();) {
      size_t n = std::min<size_t>(input.size() - at, 1 + m.below(m.chance(4) ? 5000 : 40));
      cut.feed(input.data() + at, n, b);
      at += n;
      ASSERT_LE(cut.heldBytes(), kMostHeld) << "round " << round;
    }
    ASSERT_LE(whole.heldBytes(), kMostHeld) << "round " << round;
    whole.flush(a);
    cut.flush(b);
    ASSERT_FALSE(whole.pending());
    if (describe(a) != describe(b) && std::getenv("DUMP_ROUND")) {
      FILE* f = fopen(std::getenv("DUMP_ROUND"), "wb");
      fwrite(input.data(), 1, input.size(), f);
      fclose(f);
    }
    ASSERT_EQ(describe(a), describe(b)) << "round " << round;

    platform::term::Capabilities caps;
    platform::term::PictureEncoder encoder;
    platform::term::TermSize size{int(m.below(70000)), int(m.below(70000)), int(m.below(300)),
                                  int(m.below(300))};
    encoder.configure(
        m.chance(2) ? platform::term::Graphics::Sixel : platform::term::Graphics::Symbols, size,
        platform::term::Colours::Direct);
    for (const InputEvent& e : a) {
      for (const platform::ScanBytes& k : platform::term::keyTransitions(e)) {
        ASSERT_TRUE(k.size() == 1 || (k.size() == 2 && k[0] == 0xE0));
      }
      ASSERT_LE(e.params.size(), InputDecoder::kMaxSequence);
      platform::term::takeReply(e, caps);
      if (e.kind == InputEvent::Kind::Mouse) {
        ASSERT_TRUE(e.x >= 0 && e.x <= 65535 && e.y >= 0 && e.y <= 65535) << e.x << "," << e.y;
        int px = -1, py = -1;
        encoder.cellToPicture(e.x, e.y, px, py);
        ASSERT_TRUE(px >= 0 && px < 640 && py >= 0 && py < 480) << e.x << "," << e.y;
        encoder.pixelToPicture(e.x, e.y, px, py);
        ASSERT_TRUE(px >= 0 && px < 640 && py >= 0 && py < 480) << e.x << "," << e.y;
      }
    }
    const auto& l = platform::term::kLargestDisplay;
    ASSERT_TRUE(caps.textAreaW <= l.widthPx && caps.textAreaH <= l.heightPx);
    ASSERT_TRUE(caps.cellW <= l.cellW && caps.cellH <= l.cellH);
  }
}

TEST(FuzzTerminalInput, AStringOfAnyLengthNeverBecomesKeys) {
  fuzz::Mutator m(0x57A1);
  const int rounds = fuzz::iterations(300);
  for (int round = 0; round < rounds; ++round) {
    static const char kIntro[] = "P_]^X";
    std::string s = std::string("\033") + kIntro[m.below(5)];
    size_t len = m.chance(4) ? 200000 + m.below(900000) : m.below(10000);
    // Any byte but the ones that end a string.
    for (size_t i = 0; i < len; ++i) {
      char c = char(m.below(256));
      s += c == 0x1B || c == 0x07 ? 'x' : c;
    }
    bool ended = m.chance(2);
    if (ended) s += m.chance(2) ? "\033\\" : "\007";
    InputDecoder d;
    std::vector<InputEvent> events;
    for (size_t at = 0; at < s.size();) {
      size_t n = std::min<size_t>(s.size() - at, 1 + m.below(8192));
      d.feed(s.data() + at, n, events);
      at += n;
      ASSERT_LE(d.heldBytes(), kMostHeld);
    }
    for (const InputEvent& e : events)
      ASSERT_NE(e.kind, InputEvent::Kind::Key) << "round " << round;
    // What follows is typed, ended or not (after the pause).
    if (!ended) d.flush(events);
    d.feed("a", 1, events);
    d.flush(events);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().ch, 'a') << "round " << round;
  }
}

}  // namespace
