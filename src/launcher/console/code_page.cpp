/*
 * Converts between code page 437 bytes and Unicode. Byte to character is a direct lookup; the
 * other direction answers controls and ASCII at once and searches a sorted table for the rest.
 * That table is filled from the byte lookup plus the look-alikes, on the first call that gets as
 * far as the search.
 */
#include "launcher/console/code_page.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/code_page.h"

namespace launcher::console {
namespace {

// Characters the code page lacks that have a close look-alike in it.
constexpr std::pair<char16_t, uint8_t> kLookAlikes[] = {
    {0x2010, '-'},  {0x2011, '-'},  {0x2012, '-'},  {0x2013, '-'},  {0x2014, '-'},  {0x2015, '-'},
    {0x2018, '\''}, {0x2019, '\''}, {0x201A, '\''}, {0x201C, '"'},  {0x201D, '"'},  {0x201E, '"'},
    {0x2032, '\''}, {0x2033, '"'},  {0x2212, '-'},  {0x00D7, 'x'},  {0x2501, 0xC4}, {0x2503, 0xB3},
    {0x250F, 0xDA}, {0x2513, 0xBF}, {0x2517, 0xC0}, {0x251B, 0xD9}, {0x2523, 0xC3}, {0x252B, 0xB4},
    {0x2533, 0xC2}, {0x253B, 0xC1}, {0x254B, 0xC5}, {0x256D, 0xDA}, {0x256E, 0xBF}, {0x256F, 0xD9},
    {0x2570, 0xC0}, {0x25CF, 0x07}, {0x2714, 0xFB}, {0x2713, 0xFB}, {0x2026, 0xFA},
};

// Unicode to byte, sorted by character, built once.
struct Reverse {
  std::array<std::pair<char16_t, uint8_t>, 256 + std::size(kLookAlikes)> entries{};
  size_t count = 0;
  Reverse() {
    // Starts at 1 because byte 0 has no character: unicodeOf gives 0 for it.
    for (int b = 1; b < 256; ++b) entries[count++] = {char16_t(unicodeOf(uint8_t(b))), uint8_t(b)};
    for (const auto& e : kLookAlikes) entries[count++] = e;
    std::sort(entries.begin(), entries.begin() + count);
  }
};

}  // namespace

char32_t unicodeOf(uint8_t b) {
  return b == 0 ? 0 : cp437::glyphOf(b);
}

uint8_t cp437Of(char32_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return ' ';
  if (c < 0x7F) return uint8_t(c);
  // The table's keys are 16 bits wide, so 1F600h would be searched for as F600h.
  if (c > 0xFFFF) return kReplacement;
  static const Reverse reverse;
  auto end = reverse.entries.begin() + reverse.count;
  // With byte 0 the probe sorts ahead of each entry for c, so a character listed twice is found
  // under its lowest byte.
  auto it =
      std::lower_bound(reverse.entries.begin(), end, std::pair<char16_t, uint8_t>(char16_t(c), 0));
  if (it != end && it->first == c) return it->second;
  return kReplacement;
}

}  // namespace launcher::console
