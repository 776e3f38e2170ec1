#pragma once
#include <cstdint>
#include <vector>

// Where the picture lies on a front-end's output, and the mapping of output
// pixels to picture pixels and to the mouse driver's glass coordinates, in
// text and graphics modes alike. Pure geometry, so that the pointer's round
// trip through the scaling can be tested.
namespace platform::core {

struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;  // in output (drawable) pixels
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The rectangle of an output of outW x outH that shows a picture of picW x
// picH. A picture of square 4:3 pixels (640 x 480) is scaled by the largest
// whole factor that fits and letterboxed; any other picture (720 x 400 text)
// is stretched to the largest 4:3 rectangle. Both are centred. An output too
// small for a factor of 1 gets the largest 4:3 rectangle too.
Viewport fitPicture(int picW, int picH, int outW, int outH);

// The picture pixel under output pixel (ox, oy), clamped to the picture, so
// that a pointer in the letterbox bars stays on the nearest edge.
void outputToPicture(const Viewport& v, int picW, int picH, double ox, double oy, int& px, int& py);
// The output position of the centre of picture pixel (px, py). Whenever the
// scale is >= 1, the whole output pixel it lies in, taken at its own centre,
// maps back to (px, py): so a warped host pointer reports the pixel it was
// sent to.
void pictureToOutput(const Viewport& v, int picW, int picH, int px, int py, double& ox, double& oy);

// The mouse driver's glass coordinates of a picture pixel: the picture's own
// pixels in graphics modes (640 wide; narrower modes doubled), and
// column * 8, row * 8 of the 80-column character cells in text modes.
void pictureToGlass(int picW, int picH, bool textMode, int px, int py, int& gx, int& gy);
// The glass position of a character cell (0-based; a cell left of or above
// the screen is its first): the driver counts 8 per cell in text modes.
void cellToGlass(int col, int row, int& gx, int& gy);
// A picture pixel inside the glass position's pixel or character cell.
void glassToPicture(int picW, int picH, bool textMode, int gx, int gy, int& px, int& py);

// Scaling that keeps every pixel: each output pixel is the average of the
// picture pixels it covers, weighted by the area it covers of each. An output
// pixel inside one picture pixel is that pixel exactly (so a whole factor is
// plain enlargement), only the one output pixel across a picture pixel's edge
// mixes its two neighbours, and each picture pixel's share of the output is
// its share of the picture: none dropped, none doubled, at any size.
struct AreaTaps {
  // Output pixel i takes picture pixels first[i], first[i] + 1, ... with the
  // weights weight[at[i]] .. weight[at[i + 1] - 1], which sum to 256.
  std::vector<int> first;
  std::vector<uint32_t> at;
  std::vector<uint16_t> weight;
};
AreaTaps areaTaps(int pictureLength, int outputLength);

// The picture (0x00RRGGBB) scaled by area to outW x outH into `out`.
void scaleByArea(const uint32_t* picture, int picW, int picH, int outW, int outH,
                 std::vector<uint32_t>& out);

// The same, kept between pictures of one size, so that a picture that
// changed in a few rows (a cursor's blink) costs only those.
class AreaScaler {
 public:
  // Scales picture rows [fromRow, toRow) anew (all of them at a new size);
  // [outFrom, outTo) are the output rows that changed.
  void scale(const uint32_t* picture, int picW, int picH, int outW, int outH, int fromRow,
             int toRow, int& outFrom, int& outTo);
  const std::vector<uint32_t>& output() const { return out_; }

 private:
  void resize(int picW, int picH, int outW, int outH);
  int picW_ = 0, picH_ = 0, outW_ = 0, outH_ = 0;
  AreaTaps across_, down_;
  // Enlarging: two taps an output column, the second weightless where one.
  std::vector<int> first2_;
  std::vector<uint32_t> w0_, w1_;
  std::vector<uint32_t> rows_;  // the picture's rows scaled across
  std::vector<uint32_t> out_;
};

}  // namespace platform::core
