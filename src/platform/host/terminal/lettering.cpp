#include "platform/host/terminal/lettering.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <numeric>

namespace platform::term {
namespace {

// A word's pattern as offsets into a frame of a given width.
struct Pattern {
  const Lettering* word = nullptr;
  std::vector<int> ink[2];
  std::vector<int> paper;
  int firstPaper = 0;  // a paper pixel beside the first ink pixel: a quick no
  // The eight pixels from the first ink pixel on: which must be of its
  // colour (`same`) among those that are not the second ink (`care`).
  int lead = 0;
  uint8_t same = 0, care = 0;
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
    p.lead = p.ink[0].front();
    int lx = p.lead % width, ly = p.lead / width;
    for (int b = 0; b < 8 && lx + b < l.w; ++b) {
      char c = l.rows[size_t(ly) * l.w + lx + b];
      if (c == '2') continue;
      p.care |= uint8_t(0x80 >> b);
      if (c == '1') p.same |= uint8_t(0x80 >> b);
    }
    // The paper pixel nearest after the first ink pixel in reading order.
    p.firstPaper = p.paper.front();
    for (int a : p.paper) {
      if (a > p.ink[0].front()) {
        p.firstPaper = a;
        break;
      }
    }
    // Checked in a scattered order, so that a place that is no match fails
    // within a few pixels; the lead stays first.
    for (std::vector<int>* v : {&p.ink[0], &p.ink[1], &p.paper}) {
      size_t n = v->size();
      if (n < 3) continue;
      std::vector<int> scattered;
      size_t stride = n / 2 + 1;
      while (std::gcd(stride, n) != 1) ++stride;
      for (size_t k = 0; k < n; ++k) scattered.push_back((*v)[(k * stride) % n]);
      *v = scattered;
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

namespace {

// The words of a frame width: each in the bucket of its first ink row's
// eight pixels where they are all ink or paper, else among the others.
struct Patterns {
  std::vector<Pattern> all;
  std::vector<int> bucket[256];
  std::vector<int> others;
};

const Patterns& patternsOfWidth(int width) {
  static std::mutex mutex;
  static std::map<int, Patterns> byWidth;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = byWidth.find(width);
  if (it == byWidth.end()) {
    Patterns p;
    p.all = patternsFor(width);
    for (size_t i = 0; i < p.all.size(); ++i) {
      if (p.all[i].care == 0xFF) {
        p.bucket[p.all[i].same].push_back(int(i));
      } else {
        p.others.push_back(int(i));
      }
    }
    it = byWidth.emplace(width, std::move(p)).first;
  }
  return it->second;
}

}  // namespace

std::vector<FoundWord> findLettering(const Picture& pic, const std::vector<uint8_t>* changed) {
  const Patterns& patterns = patternsOfWidth(pic.width);
  std::vector<FoundWord> found;
  if (pic.width <= 0 || pic.height <= 0 ||
      pic.pixels.size() < size_t(pic.width) * size_t(pic.height)) {
    return found;
  }
  const int width = pic.width;
  const uint32_t* px = pic.pixels.data();
  // Changed lines counted up to each line, to ask of a band at once.
  std::vector<int> before(size_t(pic.height) + 1, 0);
  for (int y = 0; y < pic.height; ++y) {
    bool c = !changed || size_t(y) >= changed->size() || (*changed)[size_t(y)];
    before[size_t(y) + 1] = before[size_t(y)] + (c ? 1 : 0);
  }
  // For every pixel, which of it and the seven after it have its colour:
  // one byte that a word's first ink row must show.
  // Kept from call to call: a frame's worth, not to be mapped afresh each time.
  thread_local std::vector<uint8_t> alike;
  alike.resize(pic.pixels.size());
  for (int y = 0; y < pic.height; ++y) {
    const uint32_t* row = px + size_t(y) * width;
    uint8_t* out = &alike[size_t(y) * width];
    for (int x = 0; x < width; ++x) {
      uint8_t bits = 0x80;
      for (int i = 1; i < 8 && x + i < width; ++i) {
        if (row[x + i] == row[x]) bits |= uint8_t(0x80 >> i);
      }
      out[x] = bits;
    }
  }
  // Word p with its top-left at (x, y), its first ink pixel at `at`.
  auto tryAt = [&](const Pattern& p, int x, int y) {
    const Lettering& l = *p.word;
    if (x < 0 || y < 0 || x + l.w > width || y + l.h > pic.height) return;
    if (before[size_t(y + l.h)] == before[size_t(y)]) return;
    const uint32_t* base = px + size_t(y) * width + x;
    if (base[p.lead] == base[p.firstPaper]) return;
    uint32_t ink[2];
    if (!matches(p, base, ink)) return;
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
  };
  for (int y = 0; y < pic.height; ++y) {
    const uint8_t* row = &alike[size_t(y) * width];
    for (int x = 0; x < width; ++x) {
      for (int i : patterns.bucket[row[x]]) {
        const Pattern& p = patterns.all[size_t(i)];
        tryAt(p, x - p.lead % width, y - p.lead / width);
      }
    }
  }
  for (int i : patterns.others) {
    const Pattern& p = patterns.all[size_t(i)];
    for (int y = 0; y + p.word->h <= pic.height; ++y) {
      const uint8_t* lead = &alike[size_t(y) * width + p.lead];
      for (int x = 0; x + p.word->w <= width; ++x) {
        if ((lead[x] & p.care) == p.same) tryAt(p, x, y);
      }
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const FoundWord& a, const FoundWord& b) { return a.y < b.y; });
  return found;
}

}  // namespace platform::term
