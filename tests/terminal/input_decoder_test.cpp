// What the terminal sends, decoded without a terminal: garbage of every kind
// ends in events or nothing, never a crash or a sequence held for ever.
#include "platform/host/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <random>

namespace platform::term {
namespace {

std::vector<ScanBytes> strokes(const std::string& bytes) {
  InputDecoder d;
  std::vector<InputEvent> events;
  d.feed(bytes.data(), bytes.size(), events);
  d.flush(events);
  std::vector<ScanBytes> out;
  for (const InputEvent& e : events) {
    for (const ScanBytes& b : keyTransitions(e)) out.push_back(b);
  }
  return out;
}

TEST(InputDecoder, RandomBytesGiveWellFormedKeysOrNothing) {
  std::mt19937 random(13);
  std::uniform_int_distribution<int> byte(0, 255), length(1, 40);
  // Bytes weighted towards the ones that start and shape sequences.
  const std::string shapes =
      "\033[O;:<?u~MmPRS_\\\x07"
      "0123456789";
  InputDecoder d;
  std::vector<InputEvent> events;
  for (int round = 0; round < 20000; ++round) {
    std::string chunk;
    for (int n = length(random); n > 0; --n) {
      chunk +=
          (byte(random) & 1) ? char(byte(random)) : shapes[size_t(byte(random)) % shapes.size()];
    }
    d.feed(chunk.data(), chunk.size(), events);
    if (round % 7 == 0) d.flush(events);
  }
  d.flush(events);
  EXPECT_FALSE(d.pending());
  size_t keys = 0;
  for (const InputEvent& e : events) {
    for (const ScanBytes& b : keyTransitions(e)) {
      ASSERT_TRUE(b.size() == 1 || (b.size() == 2 && b[0] == 0xE0));
      ++keys;
    }
  }
  EXPECT_GT(keys, 1000u);
}

TEST(InputDecoder, AnEndlessSequenceIsDroppedAndTypingGoesOn) {
  InputDecoder d;
  std::vector<InputEvent> events;
  std::string dcs = "\033P" + std::string(70000, 'x');
  d.feed(dcs.data(), dcs.size(), events);
  EXPECT_TRUE(events.empty());
  d.feed("a", 1, events);
  d.flush(events);
  EXPECT_EQ(strokes("a"), (std::vector<ScanBytes>{{0x1E}, {0x9E}}));
  // A cut-off CSI is Alt+[ after the pause, not a key that never ends.
  EXPECT_EQ(strokes("\033["), (std::vector<ScanBytes>{{0x38}, {0x1A}, {0x9A}, {0xB8}}));
}

}  // namespace
}  // namespace platform::term
