#include "platform/host/core/viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::core {

namespace {

constexpr int kTextColumns = 80;
constexpr int kTextCellHeight = 16;
constexpr int kGlassWidth = 640;
constexpr int kGlassPerCell = 8;

int clampInt(int v, int lo, int hi) {
  return std::max(lo, std::min(v, hi));
}

Viewport largest43(int outW, int outH) {
  Viewport v;
  // Whole pixels, 4:3 as nearly as the output allows.
  if (int64_t(outW) * 3 <= int64_t(outH) * 4) {
    v.w = outW;
    v.h = std::max(1, outW * 3 / 4);
  } else {
    v.h = outH;
    v.w = std::max(1, outH * 4 / 3);
  }
  return v;
}

}  // namespace

Viewport fitPicture(int picW, int picH, int outW, int outH) {
  Viewport v;
  if (picW <= 0 || picH <= 0 || outW <= 0 || outH <= 0) return v;
  int factor = std::min(outW / picW, outH / picH);
  if (picW * 3 == picH * 4 && factor >= 1) {
    v.w = picW * factor;
    v.h = picH * factor;
  } else {
    v = largest43(outW, outH);
  }
  v.x = (outW - v.w) / 2;
  v.y = (outH - v.h) / 2;
  return v;
}

void outputToPicture(const Viewport& v, int picW, int picH, double ox, double oy, int& px,
                     int& py) {
  if (v.w <= 0 || v.h <= 0) {
    px = py = 0;
    return;
  }
  px = clampInt(int(std::floor((ox - v.x) * picW / v.w)), 0, picW - 1);
  py = clampInt(int(std::floor((oy - v.y) * picH / v.h)), 0, picH - 1);
}

void pictureToOutput(const Viewport& v, int picW, int picH, int px, int py, double& ox,
                     double& oy) {
  if (picW <= 0 || picH <= 0) {
    ox = v.x;
    oy = v.y;
    return;
  }
  ox = v.x + (px + 0.5) * v.w / picW;
  oy = v.y + (py + 0.5) * v.h / picH;
}

void pictureToGlass(int picW, int picH, bool textMode, int px, int py, int& gx, int& gy) {
  if (picW <= 0 || picH <= 0) {
    gx = gy = 0;
    return;
  }
  if (textMode) {
    int cellW = std::max(1, picW / kTextColumns);
    cellToGlass(px / cellW, py / kTextCellHeight, gx, gy);
  } else {
    gx = px * kGlassWidth / picW;
    gy = py;
  }
}

void cellToGlass(int col, int row, int& gx, int& gy) {
  gx = std::max(0, col) * kGlassPerCell;
  gy = std::max(0, row) * kGlassPerCell;
}

void glassToPicture(int picW, int picH, bool textMode, int gx, int gy, int& px, int& py) {
  if (picW <= 0 || picH <= 0) {
    px = py = 0;
    return;
  }
  if (textMode) {
    int cellW = std::max(1, picW / kTextColumns);
    px = (gx / 8) * cellW + cellW / 2;
    py = (gy / 8) * kTextCellHeight + kTextCellHeight / 2;
  } else {
    px = gx * picW / kGlassWidth;
    py = gy;
  }
  px = clampInt(px, 0, picW - 1);
  py = clampInt(py, 0, picH - 1);
}

AreaTaps areaTaps(int pictureLength, int outputLength) {
  AreaTaps t;
  if (pictureLength <= 0 || outputLength <= 0) return t;
  const int64_t n = pictureLength, m = outputLength;
  t.first.resize(size_t(m));
  t.at.resize(size_t(m) + 1);
  for (int64_t i = 0; i < m; ++i) {
    // In units of 1/m of a picture pixel, output pixel i spans [i n, (i + 1) n)
    // and picture pixel j spans [j m, (j + 1) m). The weights are the running
    // sum of the overlap rounded to 1/256 of the output pixel, so that they
    // add up to 256 exactly.
    const int64_t lo = i * n, hi = lo + n;
    t.first[size_t(i)] = int(lo / m);
    t.at[size_t(i)] = uint32_t(t.weight.size());
    int64_t done = 0;
    int given = 0;
    for (int64_t j = lo / m; j * m < hi; ++j) {
      done += std::min(hi, (j + 1) * m) - std::max(lo, j * m);
      const int upTo = int((done * 256 + n / 2) / n);
      t.weight.push_back(uint16_t(upTo - given));
      given = upTo;
    }
  }
  t.at[size_t(m)] = uint32_t(t.weight.size());
  return t;
}

namespace {

// The weighted sum of pixels, two channels of each at once: red and blue in
// one word, green in another; the weights sum to 256, so no lane overflows.
struct Mix {
  uint32_t rb = 0, g = 0;
  void add(uint32_t p, uint32_t w) {
    rb += (p & 0xFF00FF) * w;
    g += (p & 0x00FF00) * w;
  }
  uint32_t pixel() const {
    return ((rb + 0x800080) >> 8 & 0xFF00FF) | ((g + 0x8000) >> 8 & 0x00FF00);
  }
};

}  // namespace

void scaleByArea(const uint32_t* picture, int picW, int picH, int outW, int outH,
                 std::vector<uint32_t>& out) {
  AreaScaler scaler;
  int from, to;
  scaler.scale(picture, picW, picH, outW, outH, 0, picH, from, to);
  out = scaler.output();
}

void AreaScaler::resize(int picW, int picH, int outW, int outH) {
  picW_ = picW;
  picH_ = picH;
  outW_ = outW;
  outH_ = outH;
  across_ = areaTaps(picW, outW);
  down_ = areaTaps(picH, outH);
  // Enlarged, an output pixel covers one picture pixel or two neighbours:
  // two taps each in plain arrays the compiler can vectorise.
  const bool twoAcross = outW >= picW && picW >= 2;
  first2_.assign(twoAcross ? size_t(outW) : 0, 0);
  w0_.assign(first2_.size(), 0);
  w1_.assign(first2_.size(), 0);
  for (size_t x = 0; x < first2_.size(); ++x) {
    const uint32_t at = across_.at[x], n = across_.at[x + 1] - at;
    first2_[x] = std::min(across_.first[x], picW - 2);
    const int shift = across_.first[x] - first2_[x];  // 1 at the last pixel
    uint32_t w[2] = {0, 0};
    for (uint32_t k = 0; k < n && shift + int(k) < 2; ++k) w[shift + k] = across_.weight[at + k];
    w0_[x] = w[0];
    w1_[x] = w[1];
  }
  rows_.assign(size_t(picH) * size_t(outW), 0);
  out_.assign(size_t(outW) * size_t(outH), 0);
}

void AreaScaler::scale(const uint32_t* picture, int picW, int picH, int outW, int outH, int fromRow,
                       int toRow, int& outFrom, int& outTo) {
  outFrom = outTo = 0;
  if (!picture || picW <= 0 || picH <= 0 || outW <= 0 || outH <= 0) {
    resize(0, 0, 0, 0);
    return;
  }
  if (picW != picW_ || picH != picH_ || outW != outW_ || outH != outH_) {
    resize(picW, picH, outW, outH);
    fromRow = 0;
    toRow = picH;
  }
  fromRow = std::clamp(fromRow, 0, picH);
  toRow = std::clamp(toRow, fromRow, picH);
  if (fromRow == toRow) return;
  // Along the rows first, each changed picture row once.
  for (int y = fromRow; y < toRow; ++y) {
    const uint32_t* src = picture + size_t(y) * picW;
    uint32_t* dst = rows_.data() + size_t(y) * outW;
    if (!first2_.empty()) {
      for (int x = 0; x < outW; ++x) {
        Mix m;
        m.add(src[first2_[size_t(x)]], w0_[size_t(x)]);
        m.add(src[first2_[size_t(x)] + 1], w1_[size_t(x)]);
        dst[x] = m.pixel();
      }
      continue;
    }
    for (int x = 0; x < outW; ++x) {
      Mix m;
      const uint32_t* p = src + across_.first[size_t(x)];
      for (uint32_t k = across_.at[size_t(x)]; k < across_.at[size_t(x) + 1]; ++k, ++p) {
        m.add(*p, across_.weight[k]);
      }
      dst[x] = m.pixel();
    }
  }
  // Then down the columns, for the output rows that take a changed row: a
  // row inside one picture row is that row.
  outFrom = outH;
  for (int y = 0; y < outH; ++y) {
    const uint32_t from = down_.at[size_t(y)], to = down_.at[size_t(y) + 1];
    const int first = down_.first[size_t(y)];
    if (first >= toRow || first + int(to - from) <= fromRow) continue;
    outFrom = std::min(outFrom, y);
    outTo = y + 1;
    uint32_t* dst = out_.data() + size_t(y) * outW;
    const uint32_t* firstRow = rows_.data() + size_t(first) * outW;
    if (to - from == 1) {
      std::copy(firstRow, firstRow + outW, dst);
    } else if (to - from == 2) {
      const uint32_t a = down_.weight[from], b = down_.weight[from + 1];
      const uint32_t* next = firstRow + outW;
      for (int x = 0; x < outW; ++x) {
        Mix m;
        m.add(firstRow[x], a);
        m.add(next[x], b);
        dst[x] = m.pixel();
      }
    } else {
      for (int x = 0; x < outW; ++x) {
        Mix m;
        const uint32_t* p = firstRow + x;
        for (uint32_t k = from; k < to; ++k, p += outW) m.add(*p, down_.weight[k]);
        dst[x] = m.pixel();
      }
    }
  }
  if (outTo == 0) outFrom = 0;
}

}  // namespace platform::core
