#pragma once
// What the terminal can do, asked of the terminal itself: the primary device
// attributes (4: sixel), the kitty graphics and keyboard queries, pixel
// mouse reports (mode 1016), the size of a cell in pixels; TERM, TERM_PROGRAM
// and COLORTERM as hints where it does not say.
#include <string>
#include <vector>

#include "platform/host/terminal/input_decoder.h"
#include "platform/host/terminal/picture_encoder.h"

namespace platform::term {

struct Capabilities {
  bool answered = false;  // the device attributes came back in time
  bool sixel = false;
  bool kittyGraphics = false;
  bool kittyKeyboard = false;
  bool pixelMouse = false;  // 1016
  int textAreaW = 0, textAreaH = 0;
  int cellW = 0, cellH = 0;
};

// The queries, in one write; the device attributes come last, since every
// terminal answers them, so their answer ends the wait.
// Under tmux or screen the kitty graphics query is left out: they would
// take it for a title.
std::string probeQueries(bool multiplexer);
// Takes one decoded reply into `caps`; true when it was the last one awaited.
bool takeReply(const InputEvent& e, Capabilities& caps);

// The graphics to use: MORVEL_GRAPHICS (sixel, kitty, iterm2, symbols) when
// set, else what the terminal answered, else what its name promises.
Graphics chooseGraphics(const Capabilities& caps, const std::string& forced,
                        const std::string& term, const std::string& termProgram);
Colours chooseColours(const std::string& term, const std::string& colorTerm,
                      const std::string& termProgram, Graphics g);

}  // namespace platform::term
