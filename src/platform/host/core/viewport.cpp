#include "platform/host/core/viewport.h"

#include <algorithm>
#include <cmath>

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

}  // namespace platform::core
