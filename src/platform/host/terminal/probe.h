#pragma once
// What the terminal can do, asked of the terminal itself: its name and
// version (XTVERSION), the secondary and primary device attributes (4:
// sixel), the kitty graphics and keyboard queries, pixel mouse reports
// (mode 1016), the size of a cell in pixels; TERM and TERM_PROGRAM as hints
// where it does not say. Under tmux the terminal outside it is asked too,
// through tmux's passthrough, where tmux allows it.
#include <string>
#include <vector>

#include "platform/host/terminal/image_cells.h"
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
  std::string version;     // XTVERSION's answer ("" when none came)
  int secondaryType = -1;  // the first number of the secondary device attributes
  // Through tmux's passthrough: the terminal outside answered (so tmux
  // lets sequences through), and what it has.
  bool outerAnswered = false;
  bool outerSixel = false;
  bool outerKitty = false;
  bool outerSixelAnswered = false, outerKittyAnswered = false;
  std::string outerVersion;  // its XTVERSION answer
};

// The queries, in one write; the primary device attributes come last,
// since every terminal answers them, so their answer ends the wait (under
// tmux, the terminal outside answers later: see outerWaitMs).
// `multiplexer`: tmux or screen by their environment; the kitty graphics
// query then goes only through the passthrough, which they would otherwise
// take for a title.
std::string probeQueries(bool multiplexer);
// How long to wait for the terminal outside tmux once tmux has answered.
constexpr int kOuterWaitMs = 250;
// Takes one decoded reply into `caps`; true when it was the primary device
// attributes, the last one awaited from the terminal itself.
bool takeReply(const InputEvent& e, Capabilities& caps);
// Whether the terminal is tmux, by its answers.
bool isTmux(const Capabilities& caps);
// Whether every answer awaited from outside tmux came.
bool outerDone(const Capabilities& caps);

// The graphics to use, and what the user is told about it.
struct GraphicsChoice {
  Graphics graphics = Graphics::Symbols;
  std::string terminal;  // the name it was recognised by ("" none)
  std::string warning;   // one line: a forced protocol the terminal does not take
};
// MORVEL_GRAPHICS (sixel, kitty, iterm2, symbols) when the terminal takes it;
// else what the terminal draws best, by the table in probe.cpp.
GraphicsChoice chooseGraphics(const Capabilities& caps, const std::string& forced,
                              const std::string& term, const std::string& termProgram);
// The values MORVEL_GRAPHICS may have ("" unset among them).
bool knownGraphicsName(const std::string& name);
Colours chooseColours(const std::string& term, const std::string& colorTerm,
                      const std::string& termProgram, Graphics g);

}  // namespace platform::term
