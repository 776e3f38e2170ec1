#include "platform/host/core/viewport.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform::core
