#pragma once
// The runtime's text-to-integer conversion.
#include <cstdint>
#include <string_view>

namespace runtime {

// Leading blanks, one sign, then decimal digits, or hexadecimal digits after
// "$" (up to 32 bits, taken as two's complement). Returns 0 with the value,
// or the 1-based position of the failing character (one past the end for a
// text that ends too early) with value 0. Any other character, an empty
// text and an overflow of a 32-bit signed integer fail.
uint16_t textToInt(std::string_view text, int32_t& value);

}  // namespace runtime
