#pragma once
// Sixel images through libsixel, from pictures of few colours: the palette
// is the image's own colours, exactly (no quantising, no dithering), which
// is both faithful and fast for the PC's 16-colour screens.
#include <cstdint>
#include <string>
#include <vector>

typedef struct sixel_output sixel_output_t;

namespace platform::term {

class SixelWriter {
 public:
  SixelWriter();
  ~SixelWriter();
  SixelWriter(const SixelWriter&) = delete;
  SixelWriter& operator=(const SixelWriter&) = delete;

  // Appends the sixel sequence of an RGBA image (`stride` bytes a row; the
  // alpha is not looked at). False, with nothing appended, for an image of
  // more than 255 colours.
  bool encode(const uint8_t* rgba, int w, int h, int stride, std::string& out);

 private:
  static int sink(char* data, int size, void* self);
  sixel_output_t* output_ = nullptr;
  std::string* target_ = nullptr;
  std::vector<uint8_t> indices_;
  std::vector<uint32_t> colours_;
};

}  // namespace platform::term
