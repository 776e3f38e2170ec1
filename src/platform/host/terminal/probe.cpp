#include "platform/host/terminal/probe.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::term {
namespace {

// The kitty graphics query of the terminal itself (31) and of the one
// outside tmux (32): a 1 x 1 image that is never kept.
constexpr const char* kKittyQueryDirect = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
constexpr const char* kKittyQueryOuter = "\033_Gi=32,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
// The sixel colour registers (XTSMGRAPHICS): a sixel terminal answers.
constexpr const char* kSixelQuery = "\033[?1;1;0S";

// Each terminal by what draws best in it, recognised by its XTVERSION
// answer (or TERM_PROGRAM where it answers none). The protocol is used
// only where the terminal also acknowledges it: sixel in the primary
// device attributes (xterm has it only as a VT340), kitty in the kitty
// query; the iTerm2 protocol has no query, the name is its acknowledgement.
struct TerminalRule {
  const char* name;
  const char* version;      // XTVERSION's answer begins so
  const char* termProgram;  // or TERM_PROGRAM is this
  Graphics best;
  bool iterm2;  // speaks iTerm2's protocol (a forced iterm2 is taken)
  // Shows kitty images in Unicode placeholders from this version on, so
  // that they pass through tmux ("" every version; nullptr none).
  const char* placeholdersFrom;
};
constexpr TerminalRule kTerminals[] = {
    // The protocol is its own, and replaces an image by its number.
    {"kitty", "kitty(", "", Graphics::Kitty, false, "0.28.0"},
    {"Ghostty", "ghostty", "ghostty", Graphics::Kitty, false, ""},
    // Both answer DA1 with sixel, but their own inline images are whole.
    {"iTerm2", "iTerm2", "iTerm.app", Graphics::Iterm2, true, nullptr},
    {"WezTerm", "WezTerm", "WezTerm", Graphics::Iterm2, true, nullptr},
    // Konsole answers the kitty query too; its kitty images are partial,
    // its sixel whole.
    {"Konsole", "Konsole", "Konsole", Graphics::Sixel, true, nullptr},
    {"foot", "foot(", "", Graphics::Sixel, false, nullptr},
    {"XTerm", "XTerm(", "", Graphics::Sixel, false, nullptr},
    {"mlterm", "mlterm", "", Graphics::Sixel, false, nullptr},
    // tmux: pixels only from what it and the terminal outside have (best()).
    {"tmux", "tmux ", "tmux", Graphics::Symbols, false, nullptr},
};
// Unknown terminals: kitty when the kitty query is acknowledged, sixel when
// the primary device attributes have it, else symbols.

// The secondary device attributes' first number of tmux ('T').
constexpr int kTmuxType = 84;

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// The terminal an XTVERSION answer names.
const TerminalRule* byVersion(const std::string& version) {
  for (const TerminalRule& r : kTerminals) {
    if (startsWith(version, r.version)) return &r;
  }
  return nullptr;
}

const TerminalRule* recognise(const Capabilities& caps, const std::string& termProgram) {
  if (!caps.version.empty()) {
    if (const TerminalRule* r = byVersion(caps.version)) return r;
  } else {
    for (const TerminalRule& r : kTerminals) {
      if (*r.termProgram && termProgram == r.termProgram) return &r;
    }
  }
  if (caps.secondaryType == kTmuxType) return &kTerminals[std::size(kTerminals) - 1];
  return nullptr;
}

// Whether `version` (after its name's `prefix`) is `from` or later, by its
// numbers: "kitty(0.31.0)" against "0.28.0".
bool atLeast(const std::string& version, size_t prefix, const char* from) {
  const char* v = version.c_str() + std::min(prefix, version.size());
  while (*v || *from) {
    char* vEnd = nullptr;
    char* fEnd = nullptr;
    long a = std::strtol(v, &vEnd, 10), b = std::strtol(from, &fEnd, 10);
    if (vEnd == v && fEnd == from) return true;
    if (a != b) return a > b;
    v = *vEnd ? vEnd + 1 : vEnd;
    from = *fEnd ? fEnd + 1 : fEnd;
  }
  return true;
}

// Whether the terminal outside tmux shows kitty images in Unicode
// placeholders: it acknowledged the kitty query through the passthrough
// and its version has them.
bool placeholdersOutside(const Capabilities& caps) {
  const TerminalRule* r = caps.outerKitty ? byVersion(caps.outerVersion) : nullptr;
  return r && r->placeholdersFrom &&
         atLeast(caps.outerVersion, std::strlen(r->version), r->placeholdersFrom);
}

const char* nameOf(Graphics g) {
  switch (g) {
    case Graphics::Sixel:
      return "sixel";
    case Graphics::Kitty:
    case Graphics::KittyPlaceholders:
      return "kitty";
    case Graphics::Iterm2:
      return "iterm2";
    case Graphics::Symbols:
      break;
  }
  return "symbols";
}

// Whether the terminal draws `g` as it answered.
bool takes(Graphics g, const Capabilities& caps, const TerminalRule* rule, bool tmux) {
  switch (g) {
    case Graphics::Symbols:
      return true;
    case Graphics::Sixel:
      // tmux 3.4 says sixel whatever is outside it: only if that has it too.
      return tmux ? caps.sixel && caps.outerSixel : caps.sixel;
    case Graphics::Kitty:
      // Through tmux, images placed at the cursor would not survive a
      // redraw of the pane: there they go into placeholders.
      return !tmux && (caps.kittyGraphics || (rule && rule->best == Graphics::Kitty));
    case Graphics::KittyPlaceholders:
      return tmux && placeholdersOutside(caps);
    case Graphics::Iterm2:
      return !tmux && rule && rule->iterm2;
  }
  return false;
}

Graphics best(const Capabilities& caps, const TerminalRule* rule, bool tmux,
              const std::string& term) {
  if (tmux) {
    // tmux's own sixel images it keeps and redraws itself.
    if (takes(Graphics::Sixel, caps, rule, true)) return Graphics::Sixel;
    if (takes(Graphics::KittyPlaceholders, caps, rule, true)) return Graphics::KittyPlaceholders;
    return Graphics::Symbols;
  }
  if (rule && takes(rule->best, caps, rule, false)) return rule->best;
  if (caps.kittyGraphics) return Graphics::Kitty;
  if (caps.sixel) return Graphics::Sixel;
  if (!caps.answered && term == "xterm-kitty") return Graphics::Kitty;
  return Graphics::Symbols;
}

}  // namespace

std::string probeQueries(bool multiplexer) {
  std::string q = "\033[>q";  // XTVERSION
  if (multiplexer) {
    // The terminal outside: lost where tmux lets nothing through (screen
    // ignores tmux's passthrough).
    q += throughTmux("\033[>q") + throughTmux(kKittyQueryOuter) + throughTmux(kSixelQuery);
  } else {
    q += kKittyQueryDirect;
  }
  return q +
         "\033[?u"           // kitty keyboard flags
         "\033[?1016$p"      // pixel mouse reports
         "\033[14t\033[16t"  // text area and cell in pixels
         "\033[>c"           // secondary device attributes
         "\033[c";           // primary device attributes
}

bool takeReply(const InputEvent& e, Capabilities& caps) {
  if (e.kind != InputEvent::Kind::Reply) return false;
  switch (e.reply) {
    case InputEvent::Reply::DeviceAttributes:
      caps.answered = true;
      for (size_t i = 1; i < e.params.size(); ++i) caps.sixel = caps.sixel || e.params[i] == 4;
      return true;
    case InputEvent::Reply::SecondaryAttributes:
      if (!e.params.empty()) caps.secondaryType = e.params[0];
      break;
    case InputEvent::Reply::Version:
      // The first answer is the terminal's own; under tmux the next one
      // comes through the passthrough from the terminal outside.
      if (caps.version.empty()) {
        caps.version = e.text.empty() ? "?" : e.text;
      } else if (isTmux(caps) && caps.outerVersion.empty()) {
        caps.outerVersion = e.text.empty() ? "?" : e.text;
      }
      break;
    case InputEvent::Reply::KittyKeyboard:
      caps.kittyKeyboard = true;
      break;
    case InputEvent::Reply::KittyGraphics:
      if (!e.params.empty() && e.params[0] == 32) {
        caps.outerAnswered = caps.outerKittyAnswered = true;
        caps.outerKitty = caps.outerKitty || e.ok;
      } else {
        caps.kittyGraphics = caps.kittyGraphics || e.ok;
      }
      break;
    case InputEvent::Reply::GraphicsAttributes:
      // Asked only through the passthrough: item 1 (colour registers), 0 done.
      if (e.params.size() >= 2 && e.params[0] == 1) {
        caps.outerAnswered = caps.outerSixelAnswered = true;
        caps.outerSixel = caps.outerSixel || e.params[1] == 0;
      }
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

bool isTmux(const Capabilities& caps) {
  return startsWith(caps.version, "tmux ") || caps.secondaryType == kTmuxType;
}

bool outerDone(const Capabilities& caps) {
  // A terminal without one of them may stay silent on it: then the wait
  // runs out.
  return caps.outerSixelAnswered && caps.outerKittyAnswered;
}

bool knownGraphicsName(const std::string& name) {
  return name.empty() || name == "sixel" || name == "kitty" || name == "iterm2" ||
         name == "symbols";
}

GraphicsChoice chooseGraphics(const Capabilities& caps, const std::string& forced,
                              const std::string& term, const std::string& termProgram) {
  GraphicsChoice c;
  const TerminalRule* rule = recognise(caps, termProgram);
  bool tmux = isTmux(caps) || (!caps.answered && termProgram == "tmux");
  if (rule) c.terminal = rule->name;
  c.graphics = best(caps, rule, tmux, term);
  Graphics wanted = Graphics::Symbols;
  if (forced == "sixel") wanted = Graphics::Sixel;
  if (forced == "kitty") wanted = tmux ? Graphics::KittyPlaceholders : Graphics::Kitty;
  if (forced == "iterm2") wanted = Graphics::Iterm2;
  if (forced.empty() || !knownGraphicsName(forced)) return c;
  // Sixel and symbols are drawn as asked: a terminal that says nothing of
  // sixel may still draw it. kitty and iTerm2 images the terminal does not
  // take leave the screen blank (tmux takes them for a title).
  if (wanted == Graphics::Sixel || wanted == Graphics::Symbols || takes(wanted, caps, rule, tmux)) {
    c.graphics = wanted;
    return c;
  }
  c.warning = "MORVEL_GRAPHICS=" + forced + ": " +
              (tmux                 ? std::string("tmux")
               : c.terminal.empty() ? "this terminal"
                                    : c.terminal) +
              " does not show " + (wanted == Graphics::Iterm2 ? "iTerm2" : "kitty") +
              " images; drawn in " + nameOf(c.graphics);
  return c;
}

Colours chooseColours(const std::string& term, const std::string& colorTerm,
                      const std::string& termProgram, Graphics g) {
  if (colorTerm == "truecolor" || colorTerm == "24bit") return Colours::Direct;
  if (g == Graphics::Kitty || g == Graphics::KittyPlaceholders || g == Graphics::Iterm2 ||
      !termProgram.empty()) {
    return Colours::Direct;
  }
  if (term.find("256") != std::string::npos || term.find("direct") != std::string::npos) {
    return Colours::Palette256;
  }
  return Colours::Ansi16;
}

}  // namespace platform::term
