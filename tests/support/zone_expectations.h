#pragma once
// What the zone table holds, compared with what a screen must register: the
// zones from a first slot, in order, and nothing after them.
#include <gtest/gtest.h>

#include <vector>

#include "input/zone_table.h"

namespace support {

// The zones from `first` up to the first empty slot.
inline std::vector<input::ClickZone> zonesFrom(uint8_t first) {
  std::vector<input::ClickZone> found;
  for (int i = first; i < 256 && input::zones.slot(uint8_t(i)) != nullptr; ++i)
    found.push_back(*input::zones.slot(uint8_t(i)));
  return found;
}

// Slots first, first + 1, ... hold exactly `want`, and the slot after them is empty.
inline ::testing::AssertionResult zonesAre(uint8_t first,
                                           const std::vector<input::ClickZone>& want) {
  for (size_t i = 0; i < want.size(); ++i) {
    const uint8_t slot = uint8_t(first + i);
    const input::ClickZone* z = input::zones.slot(slot);
    if (z == nullptr) return ::testing::AssertionFailure() << "slot " << int(slot) << " is empty";
    if (z->key != want[i].key || z->extended != want[i].extended || !(z->rect == want[i].rect)) {
      return ::testing::AssertionFailure()
             << "slot " << int(slot) << " holds key " << int(z->key)
             << (z->extended ? " (scan)" : "") << " at (" << z->rect.left << ", " << z->rect.top
             << ", " << z->rect.right << ", " << z->rect.bottom << "), not key " << int(want[i].key)
             << (want[i].extended ? " (scan)" : "") << " at (" << want[i].rect.left << ", "
             << want[i].rect.top << ", " << want[i].rect.right << ", " << want[i].rect.bottom
             << ")";
    }
  }
  const uint8_t after = uint8_t(first + want.size());
  if (input::zones.slot(after) != nullptr)
    return ::testing::AssertionFailure() << "slot " << int(after) << " is not empty";
  return ::testing::AssertionSuccess();
}

}  // namespace support
