#pragma once
// Bounded, repeatable mutation of inputs for the hostile-input tests: a
// seeded generator, the usual byte-level changes (bit flips, bytes and words
// of special values, insertion, deletion, duplication, truncation, splicing
// two corpus files, long runs) and the corpus files kept beside the tests.
//
// MORVEL_FUZZ_SCALE=N runs N times the iterations, MORVEL_FUZZ_SEED=S starts
// from another seed, for longer runs by hand.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

inline std::vector<Bytes> corpus(const std::string& name) {
  std::vector<std::filesystem::path> paths;
  const std::filesystem::path dir =
      std::filesystem::path(MORVEL_SOURCE_DIR) / "tests/fuzz/corpus" / name;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());  // the same order on every machine
  std::vector<Bytes> files;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

inline int iterations(int base) {
  const char* scale = std::getenv("MORVEL_FUZZ_SCALE");
  const int n = scale ? std::atoi(scale) : 1;
  return base * std::max(n, 1);
}

inline uint32_t seed(uint32_t base) {
  const char* s = std::getenv("MORVEL_FUZZ_SEED");
  return s ? base ^ uint32_t(std::strtoul(s, nullptr, 0)) : base;
}

inline std::string text(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

class Mutator {
 public:
  explicit Mutator(uint32_t base) : random_(seed(base)) {}

  uint32_t below(uint32_t n) { return n == 0 ? 0 : uint32_t(random_() % n); }
  bool chance(uint32_t inN) { return below(inN) == 0; }

  // One to four changes to a corpus file, at most maxSize bytes.
  Bytes next(const std::vector<Bytes>& files, size_t maxSize) {
    Bytes b = files[below(uint32_t(files.size()))];
    const uint32_t rounds = 1 + below(4);
    for (uint32_t r = 0; r < rounds; ++r) change(b, files);
    if (b.size() > maxSize) b.resize(maxSize);
    return b;
  }

  // Changes that keep the length: for inputs of a fixed size.
  void changeInPlace(Bytes& b) {
    if (b.empty()) return;
    switch (below(4)) {
      case 0:
        b[below(uint32_t(b.size()))] ^= uint8_t(1u << below(8));
        break;
      case 1:
        b[below(uint32_t(b.size()))] = uint8_t(random_());
        break;
      case 2:
        b[below(uint32_t(b.size()))] = specialByte();
        break;
      default:
        putWord(b, below(uint32_t(b.size())));
        break;
    }
  }

  void change(Bytes& b, const std::vector<Bytes>& files) {
    const uint32_t op = below(10);
    if (op < 4 || b.empty()) {
      if (b.empty()) b.push_back(specialByte());
      changeInPlace(b);
      return;
    }
    const size_t at = below(uint32_t(b.size() + 1));
    switch (op) {
      case 4: {  // a few random bytes
        Bytes add(1 + below(16));
        for (uint8_t& c : add) c = uint8_t(random_());
        b.insert(b.begin() + long(at), add.begin(), add.end());
        break;
      }
      case 5: {  // a range removed
        const size_t n = std::min<size_t>(b.size() - std::min(at, b.size()), 1 + below(64));
        b.erase(b.begin() + long(at), b.begin() + long(at + n));
        break;
      }
      case 6: {  // a range repeated
        const size_t from = below(uint32_t(b.size()));
        const size_t n = std::min<size_t>(b.size() - from, 1 + below(128));
        const Bytes piece(b.begin() + long(from), b.begin() + long(from + n));
        for (uint32_t k = 1 + below(8); k > 0; --k)
          b.insert(b.begin() + long(at), piece.begin(), piece.end());
        break;
      }
      case 7:  // cut short
        b.resize(below(uint32_t(b.size() + 1)));
        break;
      case 8: {  // the start of this one, the end of another
        const Bytes& other = files[below(uint32_t(files.size()))];
        const size_t from = below(uint32_t(other.size() + 1));
        b.resize(at);
        b.insert(b.end(), other.begin() + long(from), other.end());
        break;
      }
      default:  // a long run of one byte
        b.insert(b.begin() + long(at), 64 + below(2000),
                 chance(2) ? specialByte() : uint8_t(random_()));
        break;
    }
  }

 private:
  uint8_t specialByte() {
    static const uint8_t kSpecial[] = {0x00, 0xFF, 0x7F, 0x80, '\r', '\n', ' ',  '"',
                                       '|',  '@',  '^',  '#',  ',',  '=',  0x1A, '\\',
                                       '/',  '-',  ':',  '.',  0x09, 0x1B};
    return kSpecial[below(sizeof kSpecial)];
  }
  void putWord(Bytes& b, size_t at) {
    static const uint16_t kSpecial[] = {0,      1,      2,   0x7FFF, 0x8000, 0xFFFF,
                                        0x0FFF, 0x1000, 640, 480,    768,    4095};
    uint16_t w = kSpecial[below(sizeof kSpecial / sizeof kSpecial[0])];
    if (chance(2)) w = uint16_t(w >> 8 | w << 8);
    b[at] = uint8_t(w);
    if (at + 1 < b.size()) b[at + 1] = uint8_t(w >> 8);
  }

  std::mt19937 random_;
};

}  // namespace fuzz
