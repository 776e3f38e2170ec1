/*
 * Turns an RGBA picture into a sixel sequence: its colours are indexed, handed to libsixel as the
 * palette, and the output is gathered through a callback into the caller's string. One libsixel
 * output serves every encode.
 */
#include "platform/host/terminal/sixel_writer.h"

#include <sixel/sixel.h>

#include "platform/host/terminal/indexed_colours.h"

namespace platform::term {

SixelWriter::SixelWriter() {
  // libsixel keeps `this` for the callback, so the object must stay at one address. After a
  // failure here, encode returns false.
  if (SIXEL_FAILED(sixel_output_new(&output_, &SixelWriter::sink, this, nullptr))) {
    output_ = nullptr;
    return;
  }
  sixel_output_set_encode_policy(output_, SIXEL_ENCODEPOLICY_FAST);
}

SixelWriter::~SixelWriter() {
  if (output_) sixel_output_unref(output_);
}

int SixelWriter::sink(char* data, int size, void* self) {
  auto* w = static_cast<SixelWriter*>(self);
  if (w->target_ && size > 0) w->target_->append(data, size_t(size));
  return size;
}

bool SixelWriter::encode(const uint8_t* rgba, int w, int h, int stride, std::string& out) {
  if (!output_ || w <= 0 || h <= 0) return false;
  // A palette of at most 255 colours. (libsixel's transparent key colour
  // shortens the first run of a line by a pixel, so the caller sends opaque
  // pixels only.)
  if (!indexColours(rgba, w, h, stride, 255, colours_, indices_)) return false;
  std::vector<unsigned char> palette(3 * colours_.size(), 0);
  // Red sits in bits 16 to 23: 0xAA5500 becomes the bytes AA, 55, 00.
  for (size_t i = 0; i < colours_.size(); ++i) {
    palette[3 * i] = uint8_t(colours_[i] >> 16);
    palette[3 * i + 1] = uint8_t(colours_[i] >> 8);
    palette[3 * i + 2] = uint8_t(colours_[i]);
  }
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_dither_new(&dither, int(colours_.size()), nullptr))) return false;
  sixel_dither_set_palette(dither, palette.data());
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  sixel_dither_set_diffusion_type(dither, SIXEL_DIFFUSE_NONE);
  // sink appends through this pointer while sixel_encode runs; clearing it afterwards keeps no
  // reference to the caller's string.
  target_ = &out;
  SIXELSTATUS st = sixel_encode(indices_.data(), w, h, 3, dither, output_);
  target_ = nullptr;
  sixel_dither_unref(dither);
  return SIXEL_SUCCEEDED(st);
}

}  // namespace platform::term
