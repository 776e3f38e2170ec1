// The terminal's modes: whatever entering sets, leaving gives back.
#include "common/terminal_modes.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

TEST(TerminalModes, EveryModeEnteredIsGivenBackAndTheScreenLast) {
  const std::string reset = terminal_modes::kReset;
  for (bool pixelMouse : {false, true}) {
    for (bool kittyKeys : {false, true}) {
      SCOPED_TRACE(std::to_string(pixelMouse) + std::to_string(kittyKeys));
      std::string enter = terminal_modes::enterSequence(pixelMouse, kittyKeys);
      EXPECT_EQ(enter.find("\033[?1016h") != std::string::npos, pixelMouse);
      // The report's form set last wins in xterm: pixels after SGR cells.
      if (pixelMouse) {
        EXPECT_LT(enter.find("\033[?1006h"), enter.find("\033[?1016h"));
      }
      EXPECT_EQ(enter.find("\033[>11u") != std::string::npos, kittyKeys);
      // Private modes turned on (h) or off (l) are turned back, or restored
      // from their save (r).
      const std::regex set("\033\\[\\?([0-9;]+)([hl])");
      int modes = 0;
      for (std::sregex_iterator m(enter.begin(), enter.end(), set), end; m != end; ++m, ++modes) {
        std::string n = (*m)[1], undo = (*m)[2] == "h" ? "l" : "h";
        bool back = reset.find("\033[?" + n + undo) != std::string::npos ||
                    (enter.find("\033[?" + n + "s") != std::string::npos &&
                     reset.find("\033[?" + n + "r") != std::string::npos);
        EXPECT_TRUE(back) << "mode " << n << " is not given back";
      }
      EXPECT_GE(modes, 7);
      // The kitty flags belong to the alternate screen: popped before it is left.
      EXPECT_LT(reset.find("\033[<u"), reset.find("\033[?1049l"));
      EXPECT_EQ(reset.rfind("\033[?1049l"), reset.size() - 8);
    }
  }
}

}  // namespace
