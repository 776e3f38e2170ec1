/*
 * Turns text into one-bit masks and paints masks and shapes onto a picture. Lettering comes from
 * FreeType or from a bitmap font of 19 bytes a character, and both give the same kind of mask,
 * which can be thickened or outlined before a Painter puts it down in one colour. All painting
 * ends in a single clipped pixel write, so shapes may run over the picture's edge. Later painting
 * covers earlier, so shadows and faces go first.
 */
#include "raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artwork {

namespace {

// Expects well-formed UTF-8. The lead byte gives the number of bytes that follow and its own low
// bits: C3 A9 has one more byte, so 3 << 6 | 0x29 gives U+00E9.
std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

}  // namespace

Typeface::Typeface(const std::string& path) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, path.c_str(), 0, &face)) {
    throw std::runtime_error("cannot load the typeface " + path);
  }
  library_ = lib;
  face_ = face;
}

Typeface::~Typeface() {
  // The face belongs to the library and must be released before it.
  FT_Done_Face(static_cast<FT_Face>(face_));
  FT_Done_FreeType(static_cast<FT_Library>(library_));
}

Mask Typeface::render(std::string_view text, int pixelSize, int extraSpacing) const {
  return render(decodeUtf8(text), pixelSize, extraSpacing);
}

Mask Typeface::render(std::u32string_view text, int pixelSize, int extraSpacing) const {
  FT_Face face = static_cast<FT_Face>(face_);
  // Changes the size of the shared face although the method is const, so one Typeface must not
  // render on two threads at once.
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
  // FreeType's metrics are in 64ths of a pixel, and the descender is negative below the baseline:
  // -192 gives a descent of 3.
  const int ascent = int(face->size->metrics.ascender >> 6);
  const int descent = int(-face->size->metrics.descender >> 6);
  struct Placed {
    int x, y;
    Mask m;
  };
  std::vector<Placed> glyphs;
  int pen = 0;
  int right = 0;
  for (char32_t c : text) {
    // A character that fails to load is left out and does not move the pen.
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) continue;
    const FT_GlyphSlot g = face->glyph;
    Placed pl{pen + g->bitmap_left, ascent - g->bitmap_top, {}};
    pl.m.width = int(g->bitmap.width);
    pl.m.height = int(g->bitmap.rows);
    // The next load reuses the face's glyph slot, so the bits are copied out now.
    pl.m.bits.resize(size_t(pl.m.width) * pl.m.height);
    for (int y = 0; y < pl.m.height; ++y) {
      for (int x = 0; x < pl.m.width; ++x) {
        // Eight pixels a byte, the leftmost in the high bit: x = 10 is bit 5 of the row's second
        // byte.
        const uint8_t byte = g->bitmap.buffer[y * g->bitmap.pitch + x / 8];
        pl.m.bits[size_t(y) * pl.m.width + x] = (byte >> (7 - x % 8)) & 1;
      }
    }
    right = std::max(right, pl.x + pl.m.width);
    glyphs.push_back(std::move(pl));
    pen += int(g->advance.x >> 6) + extraSpacing;
  }
  Mask out;
  // Ink may reach past the last advance, so the wider of the two counts; the spacing after the
  // last character is taken off.
  out.width = std::max(right, pen - extraSpacing);
  out.height = ascent + descent;
  out.bits.assign(size_t(out.width) * out.height, 0);
  for (const Placed& pl : glyphs) {
    for (int y = 0; y < pl.m.height; ++y) {
      for (int x = 0; x < pl.m.width; ++x) {
        const int tx = pl.x + x, ty = pl.y + y;
        if (pl.m.at(x, y) && tx >= 0 && ty >= 0 && tx < out.width && ty < out.height) {
          out.bits[size_t(ty) * out.width + tx] = 1;
        }
      }
    }
  }
  return out;
}

Mask embolden(const Mask& m) {
  Mask out;
  out.width = m.width + 1;
  out.height = m.height;
  out.bits.assign(size_t(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // Mask::at answers false outside the mask, so the first and the added last column need no
      // special case.
      out.bits[size_t(y) * out.width + x] = m.at(x, y) || m.at(x - 1, y);
    }
  }
  return out;
}

// Sets the pixels outside the shape that have a shape pixel within radius, diagonals included: a
// single pixel gives a 3 x 3 mask with 8 set. The result is shifted by radius, so paint it that
// much further up and left.
Mask outlineOf(const Mask& m, int radius) {
  Mask out;
  out.width = m.width + 2 * radius;
  out.height = m.height + 2 * radius;
  out.bits.assign(size_t(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      if (m.at(x - radius, y - radius)) continue;
      bool near = false;
      for (int dy = -radius; dy <= radius && !near; ++dy) {
        for (int dx = -radius; dx <= radius && !near; ++dx) {
          near = m.at(x - radius + dx, y - radius + dy);
        }
      }
      out.bits[size_t(y) * out.width + x] = near;
    }
  }
  return out;
}

void Painter::plot(int x, int y, uint8_t c) {
  if (p_.contains(x, y)) p_.at(x, y) = c;
}

// Both ends are inclusive, and a right end before the left paints nothing, which polygon relies
// on.
void Painter::fill(int left, int top, int right, int bottom, uint8_t c) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) plot(x, y, c);
  }
}

void Painter::box(int left, int top, int right, int bottom, uint8_t c) {
  fill(left, top, right, top, c);
  fill(left, bottom, right, bottom, c);
  fill(left, top, left, bottom, c);
  fill(right, top, right, bottom, c);
}

void Painter::line(int x0, int y0, int x1, int y1, uint8_t c) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    // Both tests use the same e2, so one round can step in x and y together and make a diagonal
    // move.
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Painter::thickLine(int x0, int y0, int x1, int y1, int width, uint8_t c) {
  for (int o = 0; o < width; ++o) {
    // Copies are shifted across the line's shorter direction: width 3 gives offsets -1, 0 and 1,
    // width 2 gives -1 and 0.
    const int off = o - width / 2;
    if (std::abs(x1 - x0) > std::abs(y1 - y0)) {
      line(x0, y0 + off, x1, y1 + off, c);
    } else {
      line(x0 + off, y0, x1 + off, y1, c);
    }
  }
}

void Painter::ellipse(int cx, int cy, int rx, int ry, uint8_t c) {
  for (int y = -ry; y <= ry; ++y) {
    // The added 0.25 keeps the division defined when ry is 0, which then gives a single row of
    // full width.
    const double t = 1.0 - double(y) * y / (double(ry) * ry + 0.25);
    const int half = int(std::floor(rx * std::sqrt(std::max(0.0, t)) + 0.5));
    fill(cx - half, cy + y, cx + half, cy + y, c);
  }
}

void Painter::polygon(const std::vector<std::pair<int, int>>& pts, uint8_t c) {
  int top = pts[0].second, bottom = pts[0].second;
  for (auto [x, y] : pts) {
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  for (int y = top; y <= bottom; ++y) {
    std::vector<double> xs;
    // Sampling at pixel centres keeps the scan line off the whole-number corners, so crossings
    // come in pairs.
    const double sy = y + 0.5;
    for (size_t i = 0; i < pts.size(); ++i) {
      auto [x0, y0] = pts[i];
      auto [x1, y1] = pts[(i + 1) % pts.size()];
      if ((y0 <= sy && y1 > sy) || (y1 <= sy && y0 > sy)) {
        xs.push_back(x0 + (sy - y0) * (x1 - x0) / double(y1 - y0));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Only pixels whose centre lies between the crossings are filled: 2.0 and 6.0 give columns 2
      // to 5.
      fill(int(std::ceil(xs[i] - 0.5)), y, int(std::floor(xs[i + 1] - 0.5)), y, c);
    }
  }
}

void Painter::bevelBox(int left, int top, int right, int bottom, uint8_t face, uint8_t light,
                       uint8_t shadow, int depth) {
  fill(left, top, right, bottom, face);
  box(left, top, right, bottom, 0);
  for (int i = 1; i <= depth; ++i) {
    fill(left + i, top + i, right - i, top + i, light);
    fill(left + i, top + i, left + i, bottom - i, light);
    // The shadow comes after the light, so it takes the two corners they share.
    fill(left + i, bottom - i, right - i, bottom - i, shadow);
    fill(right - i, top + i, right - i, bottom - i, shadow);
  }
}

void Painter::mask(const Mask& m, int x, int y, uint8_t c) {
  for (int j = 0; j < m.height; ++j) {
    for (int i = 0; i < m.width; ++i) {
      if (m.at(i, j)) plot(x + i, y + j, c);
    }
  }
}

void Painter::shadowedText(const Mask& m, int x, int y, uint8_t c, uint8_t shadow) {
  mask(m, x + 1, y + 1, shadow);
  mask(m, x, y, c);
}

void Painter::sprite(const std::vector<std::string>& rows, int x, int y,
                     const std::map<char, uint8_t>& colours) {
  for (size_t j = 0; j < rows.size(); ++j) {
    for (size_t i = 0; i < rows[j].size(); ++i) {
      const auto it = colours.find(rows[j][i]);
      if (it != colours.end()) plot(x + int(i), y + int(j), it->second);
    }
  }
}

Mask screenFontText(const uint8_t* font, std::string_view text, bool bold) {
  const int step = bold ? 9 : 8;
  Mask m;
  m.width = int(text.size()) * step;
  m.height = 19;
  m.bits.assign(size_t(m.width) * m.height, 0);
  int x = 0;
  for (unsigned char c : text) {
    for (int r = 0; r < 19; ++r) {
      // The unsigned character keeps codes above 127 from indexing backwards; 'A' (65) starts at
      // byte 1235.
      const uint8_t bits = font[c * 19 + r];
      for (int i = 0; i < 8; ++i) {
        if (!(bits & (0x80 >> i))) continue;
        m.bits[size_t(r) * m.width + x + i] = 1;
        // The ninth column of the bold step holds the doubled last pixel.
        if (bold) m.bits[size_t(r) * m.width + x + i + 1] = 1;
      }
    }
    x += step;
  }
  return m;
}

}  // namespace artwork
