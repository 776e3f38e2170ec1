#pragma once
// The two modal boxes that carry all questions and error reports.
#include <cstdint>

#include "common/counted_string.h"

namespace control {

enum ConfirmAnswer : uint8_t { answerYes = 13, answerNo = 80, answerCancel = 27 };

void initMessageBoxes();
uint8_t confirmBox(uint8_t kind, const CountedString<255>& question);
void errorBox(uint16_t number, const CountedString<255>& text);
CountedString<60> errorText(uint16_t number);

}  // namespace control
