#pragma once
// The four bevelled frame styles all boxes and buttons are made of. Callers
// pass outline 0, shadow 8, light 15 and a face of 7, 6 or 3.
#include <cstdint>

#include "common/rect.h"

namespace graphics {

// Raised outer and sunken inner bevel.
void drawRidgeFrame(const Rect& rect, uint8_t outline, uint8_t shadow, uint8_t face, uint8_t light,
                    bool filled);
// A two-pixel sunken bevel.
void drawSunkenPanel(const Rect& rect, uint8_t outline, uint8_t shadow, uint8_t face, uint8_t light,
                     bool filled);
// Three nested one-pixel outlines.
void drawGroovedPanel(const Rect& rect, uint8_t outline, uint8_t shadow, uint8_t face,
                      uint8_t light, bool filled);
// The raised button, or pressed when `raised` is false; shiftLabel moves the
// inside by two pixels (up-left when raised, down-right when pressed).
void drawButtonFace(const Rect& rect, uint8_t outline, uint8_t shadow, uint8_t face, uint8_t light,
                    bool raised, bool filled, bool shiftLabel);

// The colours of every button and panel frame: a black outline, a dark-grey
// shadow, a light-grey face and a white light edge.
namespace buttonStyle {
constexpr uint8_t kOutline = 0;
constexpr uint8_t kShadow = 8;
constexpr uint8_t kFace = 7;
constexpr uint8_t kLight = 15;
}  // namespace buttonStyle

// A raised, filled button in the button colours, its label not moved.
void drawRaisedButton(const Rect& rect);

}  // namespace graphics
