#pragma once
// The program-wide status word: the last DOS or file error number, 0 for
// success. The program's code assigns it from what the runtime returns.
#include <cstdint>

extern uint16_t lastError;
