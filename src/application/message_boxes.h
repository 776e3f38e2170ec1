#pragma once
// The two modal boxes that carry all questions and error reports. Both are
// drawn over the screen that is up, take the keys through zone group 200 and
// put the screen back as it was.
#include <cstdint>

#include "common/counted_string.h"
#include "input/key_codes.h"

namespace application {

// Yes and Cancel are the codes of Enter and Escape.
enum ConfirmAnswer : uint8_t {
  answerYes = input::keys::kEnter,
  answerNo = 80,
  answerCancel = input::keys::kEscape
};

// Question kinds: always asked, or skipped as Yes while Settings.verify is 0.
constexpr uint8_t kAlwaysAsk = 0;
constexpr uint8_t kAskIfVerifying = 1;
// The program's own error numbers.
constexpr uint16_t kErrorDataDamaged = 222;

// Program start: the boxes keep nothing between calls.
void initMessageBoxes();
// The text row of a box: 11 in the upper view, 26 in the lower view, so the
// box stands at the same place on the display.
uint8_t messageRow();
// Asks `question` followed by " ?"; Enter/y/Y give 13, n/N 80, Escape 27.
uint8_t confirmBox(uint8_t kind, const CountedString<255>& question);
// Shows `text`, or the error text of `number` when it is empty, with a beep,
// until Enter.
void errorBox(uint16_t number, const CountedString<255>& text);
CountedString<60> errorText(uint16_t number);

}  // namespace application
