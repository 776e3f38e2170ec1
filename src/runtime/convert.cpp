/*
 * Reads a signed decimal or $-prefixed hexadecimal number in one pass over the text, accumulating
 * a 64-bit magnitude that is checked against its limit at each digit and given its sign at the
 * end.
 */
#include "runtime/convert.h"

namespace runtime {
namespace {

int digitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Positions past 65535 are reported as 65535, so a failure never wraps to 0, which means success.
uint16_t position(size_t index) {
  return index >= 0xFFFF ? 0xFFFF : uint16_t(index + 1);
}

}  // namespace

uint16_t textToInt(std::string_view text, int32_t& value) {
  value = 0;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i >= text.size()) return position(i);
  // Decimal: the magnitude may reach 2^31 only for a negative value.
  uint64_t limit = hex ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int d = digitValue(text[i], hex);
    if (d < 0) return position(i);
    magnitude = magnitude * (hex ? 16 : 10) + uint64_t(d);
    if (magnitude > limit) return position(i);
  }
  uint32_t bits = uint32_t(magnitude);
  // Negating the unsigned bits makes -2147483648 work: 80000000h maps to itself.
  if (negative) bits = ~bits + 1;
  value = int32_t(bits);
  return 0;
}

}  // namespace runtime
