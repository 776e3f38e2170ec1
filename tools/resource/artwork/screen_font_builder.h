#pragma once
// The 8 x 19 screen font, made from the free Terminus 8 x 16 bitmaps (SIL
// OFL 1.1) set two rows down in the taller cell.
#include <string>

#include "screen_font.h"

namespace artwork {

resource::ScreenFont buildScreenFont(const std::string& terminusPath);

}  // namespace artwork
