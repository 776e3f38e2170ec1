// Makes the adapter's ROM fonts (8x8, 8x14, 8x16, code page 437) from the
// bitmap strikes of Terminus (SIL OFL 1.1) and writes them as C++ source.
//
//   cmake --build build --target morvel-romfont
//   build/tools/romfont/morvel-romfont /usr/share/fonts/truetype/terminus/TerminusTTF-4.46.0.ttf >
//       src/platform/vga/rom_font_data.cpp
//
// 8x14 and 8x16 are Terminus's 14- and 16-pixel strikes as they are. 8x8 is
// reduced from the 14-pixel strike zone by zone (ascenders, x-height,
// descenders) so that every glyph keeps one baseline and x-height; the
// line-drawing characters take fixed rows of the 16-pixel strike so that
// their lines still meet, and the block and shade characters are drawn.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <bit>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

// Code page 437 to Unicode: 00h-1Fh and 80h-FFh; 20h-7Eh are ASCII, 7Fh the
// house. 00h stands blank.
const uint16_t kCp437Low[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr uint16_t kCp437House = 0x2302;
const uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

using Glyph = std::vector<uint8_t>;

uint16_t unicodeOf(int code) {
  if (code < 0x20) return kCp437Low[code];
  if (code < 0x7F) return uint16_t(code);
  if (code == 0x7F) return kCp437House;
  return kCp437High[code - 0x80];
}

// One glyph of the strike of `height` pixels, placed in a cell of that height
// with the baseline where the full block's bottom edge puts it.
Glyph render(FT_Face face, int height, uint16_t unicode, int baseline, bool& found) {
  Glyph g(height, 0);
  // Terminus draws the pointers of 10h and 11h as the solid triangles.
  if (FT_Get_Char_Index(face, unicode) == 0 && unicode == 0x25BA) unicode = 0x25B6;
  if (FT_Get_Char_Index(face, unicode) == 0 && unicode == 0x25C4) unicode = 0x25C0;
  found = FT_Get_Char_Index(face, unicode) != 0;
  if (!found) return g;
  FT_Load_Char(face, unicode, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
  const FT_Bitmap& b = face->glyph->bitmap;
  int top = baseline - face->glyph->bitmap_top;
  for (unsigned y = 0; y < b.rows; ++y) {
    int row = top + int(y);
    if (row < 0 || row >= height) continue;
    for (unsigned x = 0; x < b.width; ++x) {
      int col = face->glyph->bitmap_left + int(x);
      if (col < 0 || col > 7) continue;
      if (b.buffer[y * b.pitch + x / 8] & (0x80 >> (x % 8))) g[row] |= uint8_t(0x80 >> col);
    }
  }
  return g;
}

int blockBaseline(FT_Face face, int height) {
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(height));
  FT_Load_Char(face, 0x2588, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
  return face->glyph->bitmap_top;
}

// Merges the rows [from, to) of g down to n rows: the two neighbours that
// differ least are ORed together until n remain.
std::vector<uint8_t> reduceZone(const Glyph& g, int from, int to, int n) {
  std::vector<uint8_t> rows(g.begin() + from, g.begin() + to);
  while (int(rows.size()) > n) {
    size_t best = 0;
    int bestCost = 99;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
      int cost = std::popcount(unsigned(rows[i] ^ rows[i + 1]));
      if (cost < bestCost) {
        bestCost = cost;
        best = i;
      }
    }
    rows[best] |= rows[best + 1];
    rows.erase(rows.begin() + long(best) + 1);
  }
  return rows;
}

// The 14-pixel strike has its baseline below row 11: rows 0-1 accents,
// 2-4 ascenders, 5-11 x-height, 12-13 descenders. In 8x8: rows 0-1, 2-6, 7.
Glyph reduceTo8(const Glyph& g14) {
  Glyph out;
  auto top = reduceZone(g14, 0, 5, 2);
  auto body = reduceZone(g14, 5, 12, 5);
  auto tail = reduceZone(g14, 12, 14, 1);
  out.insert(out.end(), top.begin(), top.end());
  out.insert(out.end(), body.begin(), body.end());
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// Line-drawing characters: fixed rows of the 16-pixel strike, chosen so that
// a single line (row 7) lands on row 4 and a double line (rows 6 and 8) on
// rows 3 and 5, and vertical lines run through all rows.
Glyph lineDrawingTo8(const Glyph& g16) {
  static const int kRows[8] = {0, 2, 4, 6, 7, 8, 11, 14};
  Glyph out(8);
  for (int i = 0; i < 8; ++i) out[i] = g16[kRows[i]];
  return out;
}

// Shades and blocks in 8 lines.
Glyph drawn8x8(int code) {
  Glyph g(8);
  for (int y = 0; y < 8; ++y) {
    switch (code) {
      case 0xB0:
        g[y] = (y & 1) ? 0x22 : 0x88;
        break;
      case 0xB1:
        g[y] = (y & 1) ? 0x55 : 0xAA;
        break;
      case 0xB2:
        g[y] = (y & 1) ? 0xDD : 0x77;
        break;
      case 0xDB:
        g[y] = 0xFF;
        break;
      case 0xDC:
        g[y] = y >= 4 ? 0xFF : 0x00;
        break;
      case 0xDD:
        g[y] = 0xF0;
        break;
      case 0xDE:
        g[y] = 0x0F;
        break;
      case 0xDF:
        g[y] = y < 4 ? 0xFF : 0x00;
        break;
      default:
        break;
    }
  }
  return g;
}

void emit(const char* name, const std::vector<Glyph>& font, int height) {
  std::printf("const uint8_t %s[256 * %d] = {\n", name, height);
  for (int c = 0; c < 256; ++c) {
    std::printf("    ");
    for (int y = 0; y < height; ++y)
      std::printf("0x%02X,%s", font[c][y], y + 1 < height ? " " : "");
    std::printf("  // %02X\n", c);
  }
  std::printf("};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: romfont TerminusTTF.ttf > rom_font_data.cpp\n");
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) {
    std::fprintf(stderr, "romfont: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<Glyph> f14(256), f16(256), f8(256);
  int missing = 0;
  for (int height : {14, 16}) {
    int baseline = blockBaseline(face, height);
    for (int c = 0; c < 256; ++c) {
      bool found = true;
      Glyph g = c == 0 || c == 0x20 || c == 0xFF
                    ? Glyph(height, 0)
                    : render(face, height, unicodeOf(c), baseline, found);
      if (!found) {
        std::fprintf(stderr, "romfont: no glyph for %02X (U+%04X)\n", c, unicodeOf(c));
        ++missing;
      }
      (height == 14 ? f14 : f16)[c] = g;
    }
  }
  for (int c = 0; c < 256; ++c) {
    bool drawn = (c >= 0xB0 && c <= 0xB2) || (c >= 0xDB && c <= 0xDF);
    bool lines = c >= 0xB3 && c <= 0xDA;
    f8[c] = drawn ? drawn8x8(c) : lines ? lineDrawingTo8(f16[c]) : reduceTo8(f14[c]);
  }
  std::printf(
      "// Generated by tools/romfont from Terminus (SIL OFL 1.1, see assets/fonts/).\n"
      "// Do not edit; run the generator again.\n"
      "#include \"platform/vga/rom_font.h\"\n\nnamespace platform {\n\n");
  emit("kRomFont8x8", f8, 8);
  emit("kRomFont8x14", f14, 14);
  emit("kRomFont8x16", f16, 16);
  std::printf("}  // namespace platform\n");
  return missing == 0 ? 0 : 1;
}
