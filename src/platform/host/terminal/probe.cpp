#include "platform/host/terminal/probe.h"

#include <algorithm>

namespace platform::term {

std::string probeQueries(bool multiplexer) {
  std::string q =
      multiplexer ? "" : "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";  // kitty graphics
  return q +
         "\033[?u"           // kitty keyboard flags
         "\033[?1016$p"      // pixel mouse reports
         "\033[14t\033[16t"  // text area and cell in pixels
         "\033[c";           // primary device attributes
}

bool takeReply(const InputEvent& e, Capabilities& caps) {
  if (e.kind != InputEvent::Kind::Reply) return false;
  switch (e.reply) {
    case InputEvent::Reply::DeviceAttributes:
      caps.answered = true;
      for (size_t i = 1; i < e.params.size(); ++i) caps.sixel = caps.sixel || e.params[i] == 4;
      return true;
    case InputEvent::Reply::KittyKeyboard:
      caps.kittyKeyboard = true;
      break;
    case InputEvent::Reply::KittyGraphics:
      caps.kittyGraphics = caps.kittyGraphics || e.ok;
      break;
    case InputEvent::Reply::ModeReport:
      // 1 set, 2 reset: known; 0 unknown, 4 permanently reset.
      if (e.params.size() >= 2 && e.params[0] == 1016) {
        caps.pixelMouse = e.params[1] == 1 || e.params[1] == 2;
      }
      break;
    case InputEvent::Reply::TextAreaPixels:
      // Sizes no display has are taken as the largest one.
      if (e.params.size() >= 2) {
        caps.textAreaH = std::clamp(e.params[0], 0, kLargestDisplay.heightPx);
        caps.textAreaW = std::clamp(e.params[1], 0, kLargestDisplay.widthPx);
      }
      break;
    case InputEvent::Reply::CellPixels:
      if (e.params.size() >= 2) {
        caps.cellH = std::clamp(e.params[0], 0, kLargestDisplay.cellH);
        caps.cellW = std::clamp(e.params[1], 0, kLargestDisplay.cellW);
      }
      break;
    case InputEvent::Reply::Other:
      break;
  }
  return false;
}

Graphics chooseGraphics(const Capabilities& caps, const std::string& forced,
                        const std::string& term, const std::string& termProgram) {
  if (forced == "sixel") return Graphics::Sixel;
  if (forced == "kitty") return Graphics::Kitty;
  if (forced == "iterm2") return Graphics::Iterm2;
  if (forced == "symbols") return Graphics::Symbols;
  if (caps.kittyGraphics) return Graphics::Kitty;
  if (caps.sixel) return Graphics::Sixel;
  // iTerm2 and WezTerm answer no query for their own protocol.
  if (termProgram == "iTerm.app" || termProgram == "WezTerm") return Graphics::Iterm2;
  if (!caps.answered && term == "xterm-kitty") return Graphics::Kitty;
  return Graphics::Symbols;
}

Colours chooseColours(const std::string& term, const std::string& colorTerm,
                      const std::string& termProgram, Graphics g) {
  if (colorTerm == "truecolor" || colorTerm == "24bit") return Colours::Direct;
  if (g == Graphics::Kitty || g == Graphics::Iterm2 || !termProgram.empty()) return Colours::Direct;
  if (term.find("256") != std::string::npos || term.find("direct") != std::string::npos) {
    return Colours::Palette256;
  }
  return Colours::Ansi16;
}

}  // namespace platform::term
