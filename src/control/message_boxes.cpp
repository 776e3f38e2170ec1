/*
 * Answers every question with answerYes without waiting for a key; error texts come back empty.
 */
#include "control/message_boxes.h"

namespace control {

void initMessageBoxes() {}
uint8_t confirmBox(uint8_t, const CountedString<255>&) { return answerYes; }
void errorBox(uint16_t, const CountedString<255>&) {}
CountedString<60> errorText(uint16_t) { return {}; }

}  // namespace control
