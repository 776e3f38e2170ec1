#include "platform/host/terminal/lettering.h"

#include <cstring>
#include <map>
#include <mutex>

namespace platform::term {
namespace {

// A word's pattern as offsets into a frame of a given width.
struct Pattern {
  const Lettering* word = nullptr;
  std::vector<int> ink[2];
  std::vector<int> paper;
  int firstPaper = 0;  // a paper pixel beside the first ink pixel: a quick no
};

std::vector<Pattern> patternsFor(int width) {
  std::vector<Pattern> out;
  for (int i = 0; i < kLetteringCount; ++i) {
    const Lettering& l = kLettering[i];
    Pattern p;
    p.word = &l;
    for (int y = 0; y < l.h; ++y) {
      for (int x = 0; x < l.w; ++x) {
        char c = l.rows[size_t(y) * l.w + x];
        int at = y * width + x;
        if (c == '1' || c == '2') {
          p.ink[c - '1'].push_back(at);
        } else {
          p.paper.push_back(at);
        }
      }
    }
    if (p.ink[0].empty() || p.paper.empty()) continue;
    // The paper pixel nearest after the first ink pixel in reading order.
    p.firstPaper = p.paper.front();
    for (int a : p.paper) {
      if (a > p.ink[0].front()) {
        p.firstPaper = a;
        break;
      }
    }
    out.push_back(std::move(p));
  }
  return out;
}

bool matches(const Pattern& p, const uint32_t* base, uint32_t ink[2]) {
  ink[0] = base[p.ink[0].front()];
  if (base[p.firstPaper] == ink[0]) return false;
  for (int a : p.ink[0]) {
    if (base[a] != ink[0]) return false;
  }
  ink[1] = p.ink[1].empty() ? ink[0] : base[p.ink[1].front()];
  for (int a : p.ink[1]) {
    if (base[a] != ink[1]) return false;
  }
  for (int a : p.paper) {
    if (base[a] == ink[0] || base[a] == ink[1]) return false;
  }
  return true;
}

}  // namespace

std::vector<FoundWord> findLettering(const Picture& pic, const std::vector<uint8_t>* changed) {
  static std::mutex mutex;
  static std::map<int, std::vector<Pattern>> byWidth;
  const std::vector<Pattern>* patterns;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = byWidth.find(pic.width);
    if (it == byWidth.end()) it = byWidth.emplace(pic.width, patternsFor(pic.width)).first;
    patterns = &it->second;
  }
  std::vector<FoundWord> found;
  if (pic.pixels.size() < size_t(pic.width) * size_t(pic.height)) return found;
  const uint32_t* px = pic.pixels.data();
  // Changed lines counted up to each line, to ask of a band at once.
  std::vector<int> before(size_t(pic.height) + 1, 0);
  for (int y = 0; y < pic.height; ++y) {
    bool c = !changed || size_t(y) >= changed->size() || (*changed)[size_t(y)];
    before[size_t(y) + 1] = before[size_t(y)] + (c ? 1 : 0);
  }
  for (int y = 0; y < pic.height; ++y) {
    for (const Pattern& p : *patterns) {
      const Lettering& l = *p.word;
      if (y + l.h > pic.height || l.w > pic.width) continue;
      if (before[size_t(y + l.h)] == before[size_t(y)]) continue;
      int lead = p.ink[0].front(), check = p.firstPaper;
      const uint32_t* row = px + size_t(y) * pic.width;
      for (int x = 0; x + l.w <= pic.width; ++x) {
        const uint32_t* base = row + x;
        if (base[lead] == base[check]) continue;
        uint32_t ink[2];
        if (!matches(p, base, ink)) continue;
        // The paper: the commonest colour that is not ink.
        std::map<uint32_t, int> count;
        for (int a : p.paper) ++count[base[a]];
        uint32_t paper = 0;
        int most = -1;
        for (auto [c, n] : count) {
          if (n > most) {
            most = n;
            paper = c;
          }
        }
        found.push_back({&l, x, y, {ink[0], ink[1]}, paper});
      }
    }
  }
  return found;
}

}  // namespace platform::term
