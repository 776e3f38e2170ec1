#include "platform/host/core/viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace platform::core {
namespace {

struct FitCase {
  int picW, picH, outW, outH;
  Viewport expected;
};

TEST(Viewport, PictureScaledWholeOrStretchedTo43AndCentred) {
  const FitCase cases[] = {
      // Mode 12h: the largest whole factor, letterboxed.
      {640, 480, 640, 480, {0, 0, 640, 480}},
      {640, 480, 1280, 960, {0, 0, 1280, 960}},
      {640, 480, 1920, 1080, {320, 60, 1280, 960}},
      {640, 480, 1000, 700, {180, 110, 640, 480}},
      {640, 480, 3840, 2160, {640, 120, 2560, 1920}},
      // Smaller than the picture: the largest 4:3 rectangle instead.
      {640, 480, 500, 400, {0, 12, 500, 375}},
      {640, 480, 320, 480, {0, 120, 320, 240}},
      // 80 x 25 text: stretched to 4:3.
      {720, 400, 1280, 960, {0, 0, 1280, 960}},
      {720, 400, 1920, 1080, {240, 0, 1440, 1080}},
      {720, 400, 1000, 700, {33, 0, 933, 700}},
      // Nothing to show, or nowhere to show it.
      {0, 0, 800, 600, {0, 0, 0, 0}},
      {640, 480, 0, 0, {0, 0, 0, 0}},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(fitPicture(c.picW, c.picH, c.outW, c.outH), c.expected)
        << c.picW << "x" << c.picH << " in " << c.outW << "x" << c.outH;
  }
}

TEST(Viewport, PixelCentresMapBackToTheirPixel) {
  const FitCase cases[] = {
      {640, 480, 1920, 1080, {}}, {640, 480, 1000, 700, {}},  {720, 400, 1000, 700, {}},
      {720, 400, 1920, 1080, {}}, {640, 480, 2560, 1440, {}},
  };
  for (const FitCase& c : cases) {
    Viewport v = fitPicture(c.picW, c.picH, c.outW, c.outH);
    for (int py = 0; py < c.picH; py += 7) {
      for (int px = 0; px < c.picW; px += 5) {
        double ox, oy;
        pictureToOutput(v, c.picW, c.picH, px, py, ox, oy);
        int bx, by;
        // The host reports whole window pixels, taken at their centres.
        outputToPicture(v, c.picW, c.picH, int(ox) + 0.5, int(oy) + 0.5, bx, by);
        ASSERT_EQ(bx, px) << c.outW << "x" << c.outH << " at " << px << "," << py;
        ASSERT_EQ(by, py) << c.outW << "x" << c.outH << " at " << px << "," << py;
      }
    }
  }
}

TEST(Viewport, PointerInTheBarsStaysOnTheNearestEdge) {
  Viewport v = fitPicture(640, 480, 1920, 1080);  // {320, 60, 1280, 960}
  struct {
    double ox, oy;
    int px, py;
  } cases[] = {
      {0, 0, 0, 0},        {100, 500, 0, 220}, {1919, 1079, 639, 479},
      {1700, 30, 639, 0},  {320, 60, 0, 0},    {1599.9, 1019.9, 639, 479},
      {321.9, 61.9, 0, 0}, {322, 62, 1, 1},    {960, 540, 320, 240},
  };
  for (const auto& c : cases) {
    int px, py;
    outputToPicture(v, 640, 480, c.ox, c.oy, px, py);
    EXPECT_EQ(px, c.px) << c.ox << "," << c.oy;
    EXPECT_EQ(py, c.py) << c.ox << "," << c.oy;
  }
}

TEST(Viewport, GlassCoordinatesOfGraphicsPixelsAndTextCells) {
  struct {
    int picW, picH;
    bool text;
    int px, py, gx, gy;
  } cases[] = {
      {640, 480, false, 0, 0, 0, 0},
      {640, 480, false, 639, 479, 639, 479},
      {640, 480, false, 174, 359, 174, 359},
      {320, 200, false, 100, 50, 200, 50},  // a 320-wide mode: the driver counts doubled
      {720, 400, true, 0, 0, 0, 0},
      {720, 400, true, 8, 15, 0, 0},
      {720, 400, true, 9, 16, 8, 8},
      {720, 400, true, 719, 399, 632, 192},
      {720, 400, true, 9 * 40 + 4, 16 * 12 + 3, 320, 96},
  };
  for (const auto& c : cases) {
    int gx, gy;
    pictureToGlass(c.picW, c.picH, c.text, c.px, c.py, gx, gy);
    EXPECT_EQ(gx, c.gx) << c.px << "," << c.py;
    EXPECT_EQ(gy, c.gy) << c.px << "," << c.py;
    // And back: a pixel inside the same pixel or cell.
    int bx, by, rx, ry;
    glassToPicture(c.picW, c.picH, c.text, gx, gy, bx, by);
    pictureToGlass(c.picW, c.picH, c.text, bx, by, rx, ry);
    EXPECT_EQ(rx, gx) << c.px << "," << c.py;
    EXPECT_EQ(ry, gy) << c.px << "," << c.py;
  }
  // Positions past the picture are brought onto it.
  int px, py;
  glassToPicture(640, 480, false, 700, 760, px, py);
  EXPECT_EQ(px, 639);
  EXPECT_EQ(py, 479);
  glassToPicture(720, 400, true, 640, 200, px, py);
  EXPECT_EQ(px, 719);
  EXPECT_EQ(py, 399);
}

// Area scaling along one axis, from text (720 x 400) and graphics (640 x
// 480) to window sizes larger, smaller and in between.
TEST(Viewport, AreaTapsGiveEveryPixelItsShareOfTheOutput) {
  const struct {
    int n, m;
  } cases[] = {{720, 1280}, {720, 960}, {720, 1440}, {400, 960},  {400, 1080}, {720, 640},
               {400, 300},  {640, 333}, {640, 1280}, {480, 1440}, {7, 1},      {1, 7}};
  for (const auto& c : cases) {
    AreaTaps t = areaTaps(c.n, c.m);
    ASSERT_EQ(t.first.size(), size_t(c.m));
    std::vector<int> share(size_t(c.n), 0);
    for (int i = 0; i < c.m; ++i) {
      int sum = 0;
      for (uint32_t k = t.at[size_t(i)]; k < t.at[size_t(i) + 1]; ++k) {
        const int j = t.first[size_t(i)] + int(k - t.at[size_t(i)]);
        ASSERT_GE(j, 0);
        ASSERT_LT(j, c.n);
        share[size_t(j)] += t.weight[k];
        sum += t.weight[k];
      }
      ASSERT_EQ(sum, 256) << c.n << " in " << c.m << " at " << i;
      // Inside one picture pixel: that pixel alone.
      const int64_t lo = int64_t(i) * c.n, hi = lo + c.n;
      if (lo / c.m == (hi - 1) / c.m) {
        ASSERT_EQ(t.at[size_t(i) + 1] - t.at[size_t(i)], 1u) << c.n << " in " << c.m << " at " << i;
      }
    }
    // Each picture pixel covers m / n output pixels: none lost, none doubled.
    for (int j = 0; j < c.n; ++j) {
      EXPECT_LE(std::abs(share[size_t(j)] - 256.0 * c.m / c.n), 2.0)
          << c.n << " in " << c.m << ": pixel " << j << " has " << share[size_t(j)];
    }
  }
}

TEST(Viewport, ScaleByAreaIsPlainEnlargementAtWholeFactorsAndKeepsEachColumnsInk) {
  // A whole factor: every pixel repeated, nothing mixed.
  const uint32_t small[] = {0x112233, 0xFFFFFF, 0x000000, 0x00FF00, 0xA0B0C0, 0x0000FF};
  std::vector<uint32_t> out;
  scaleByArea(small, 3, 2, 6, 6, out);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) ASSERT_EQ(out[size_t(y * 6 + x)], small[(y / 3) * 3 + x / 2]);
  }
  // Any picture, larger or smaller: each output pixel is the exact average
  // of what it covers, within the rounding of two passes at 1/256 weights.
  std::vector<uint32_t> noise(size_t(90) * 50);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  for (const auto& size : {std::pair{160, 111}, std::pair{47, 33}, std::pair{90, 50}}) {
    const auto [ow, oh] = size;
    scaleByArea(noise.data(), 90, 50, ow, oh, out);
    for (int y = 0; y < oh; ++y) {
      for (int x = 0; x < ow; ++x) {
        for (int shift : {0, 8, 16}) {
          double sum = 0;
          for (int py = 0; py < 50; ++py) {
            const double cy = std::max(
                0.0, std::min((y + 1) * 50.0 / oh, py + 1.0) - std::max(y * 50.0 / oh, double(py)));
            for (int px = 0; cy > 0 && px < 90; ++px) {
              const double cx = std::max(0.0, std::min((x + 1) * 90.0 / ow, px + 1.0) -
                                                  std::max(x * 90.0 / ow, double(px)));
              sum += cx * cy * ((noise[size_t(py) * 90 + px] >> shift) & 0xFF);
            }
          }
          const double want = sum * ow / 90 * oh / 50;
          ASSERT_NEAR(double((out[size_t(y) * ow + x] >> shift) & 0xFF), want, 1.5)
              << ow << "x" << oh << " at " << x << "," << y;
        }
      }
    }
  }
  // One lit column of a text picture, at the sizes a window takes: each row
  // of the output carries m / n of it, wherever the column lies.
  const struct {
    int outW, outH;
  } sizes[] = {{1280, 960}, {960, 720}, {933, 700}, {1440, 1080}, {640, 480}, {500, 375}};
  for (const auto& s : sizes) {
    for (int column : {0, 1, 8, 9, 355, 719}) {
      std::vector<uint32_t> picture(size_t(720) * 400, 0);
      for (int y = 0; y < 400; ++y) picture[size_t(y) * 720 + column] = 0xFFFFFF;
      scaleByArea(picture.data(), 720, 400, s.outW, s.outH, out);
      for (int y = 0; y < s.outH; y += 37) {
        double ink = 0;
        for (int x = 0; x < s.outW; ++x) ink += out[size_t(y) * s.outW + x] & 0xFF;
        EXPECT_NEAR(ink / 255, double(s.outW) / 720, 0.02)
            << "column " << column << " in " << s.outW << "x" << s.outH << ", row " << y;
      }
    }
  }
}

}  // namespace
}  // namespace platform::core
