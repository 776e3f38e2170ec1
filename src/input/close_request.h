#pragma once
// A request to close the program from the machine it runs on (the window's
// close button), read through the system services when the program polls
// for input. While it is being answered, every screen and dialog is left as
// Escape leaves it (keyPressed and waitForCommand offer that key), until the
// main screen, which asks "Exit Morvel ?".
// A second request while one is answered, or soon after one, forces the
// close: the entries are saved and the program ends without questions.
#include <cstdint>

namespace input {

enum class CloseState : uint8_t {
  None,     // no request
  Leaving,  // the screens shown are being left
  Asking,   // the main screen asks whether to exit
  Forced,   // leave everything, save and end
};
extern CloseState closeState;

// A second request within this many ticks of the first forces the close.
constexpr uint16_t kForcedCloseTicks = 37;  // about two seconds

void initCloseRequest();
// Takes the machine's new requests; true while the screens must be left.
bool closeLeaving();
// Offers the leave key to a screen that polls the keyboard: true when one
// is offered now. A flush ends at the check after a leave key was read.
bool closeKeyWaits();
void closeKeyRead();

}  // namespace input
