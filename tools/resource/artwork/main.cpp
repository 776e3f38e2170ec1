// morvel-artwork: draws the screen font sheet and the 25 pictures of the
// resource file into a folder (assets/resources), reporting each picture's
// runs against the room of its block. Run by hand; the output is committed.
#include <cstdio>
#include <exception>
#include <string>

#include "common/resource_layout.h"
#include "palettes.h"
#include "png_io.h"
#include "resource_file.h"
#include "rle_codec.h"
#include "screen_font_builder.h"
#include "studio.h"

// Loads the typefaces, builds the screen font and writes it as text, then draws each picture block
// and writes it as an indexed PNG in that block's palette. The typefaces and font must be in the
// studio before drawing starts, since drawPicture works from it. A failed write or an exception
// ends the run at once with 1, while a picture with too many runs is only counted, so the
// remaining ones are still listed.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: morvel-artwork OUTDIR\n", stderr);
    return 2;
  }
  const std::string out = argv[1];
  try {
    artwork::Studio studio;
    const std::string fonts = "/usr/share/fonts/truetype/";
    studio.terminus =
        std::make_unique<artwork::Typeface>(fonts + "terminus/TerminusTTF-4.46.0.ttf");
    studio.sansBold = std::make_unique<artwork::Typeface>(fonts + "dejavu/DejaVuSans-Bold.ttf");
    studio.sans = std::make_unique<artwork::Typeface>(fonts + "dejavu/DejaVuSans.ttf");
    studio.screenFont = artwork::buildScreenFont(fonts + "terminus/TerminusTTF-4.46.0.ttf");
    std::string error;
    if (!resource::writeFontText(out + "/" + resource::blockStem(0) + ".txt", studio.screenFont,
                                 error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    int failures = 0;
    for (int k = firstPictureBlock; k < resourceBlockCount; ++k) {
      const resource::Picture p = artwork::drawPicture(studio, k);
      const size_t runs = resource::runCount(p);
      // Four bytes of the block are not for runs, and a run takes two: a block of 1004 bytes has
      // room for 500, and exactly 500 still fits.
      const size_t room = (resourceBlockSizes[k] - 4) / 2;
      std::printf("%2d %-22s %3u x %3u  %5zu of %5zu runs%s\n", k, resource::blockStem(k).c_str(),
                  p.width, p.height, runs, room, runs > room ? "  TOO MANY" : "");
      failures += runs > room;
      if (!resource::writeIndexedPng(out + "/" + resource::blockStem(k) + ".png", p,
                                     resource::paletteForBlock(k), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
    }
    return failures ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvel-artwork: %s\n", e.what());
    return 1;
  }
}
