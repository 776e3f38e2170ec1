/*
 * Keeps up to 256 zones in slots and finds the one that carries a key or contains a point. Both
 * searches leave their stopping place in lastIndex, which lastRect reads afterwards, so a caller
 * must take the rectangle before the next search.
 */
#include "input/zone_table.h"

#include "input/keyboard.h"

namespace input {

ZoneTable zones;

void ZoneTable::init() {
  for (auto& s : slots_) s.reset();
  lastIndex = 0;
}

void ZoneTable::done() {
  for (auto& s : slots_) s.reset();
}

void ZoneTable::addZone(const Rect& rect, uint8_t extended, uint8_t key, uint8_t firstSlot) {
  for (int i = firstSlot; i < 256; ++i) {
    if (!slots_[i]) {
      slots_[i] = std::make_unique<ClickZone>(ClickZone{key, extended, rect});
      return;
    }
  }
}

void ZoneTable::addKeyZone(uint8_t extended, uint8_t key, uint8_t firstSlot) {
  // No point lies strictly inside the all-zero rectangle, so hitTest passes over this zone.
  addZone(Rect{}, extended, key, firstSlot);
}

// Searches stop at the first empty slot, and at the end of the table rather
// than wrapping round to slot 0, so a full table cannot make them loop.
void ZoneTable::findByKey(uint8_t extended, uint8_t& key, uint8_t firstSlot) {
  int i = firstSlot;
  while (i < 256 && slots_[i] && !(slots_[i]->key == key && slots_[i]->extended == extended)) ++i;
  lastIndex = uint8_t(i);
  if (i == 256 || !slots_[i]) key = 0;
}

void ZoneTable::hitTest(uint16_t x, uint16_t y, uint8_t& key, uint8_t firstSlot) {
  int i = firstSlot;
  while (i < 256 && slots_[i] && !insideStrict(x, y, slots_[i]->rect)) ++i;
  lastIndex = uint8_t(i);
  if (i == 256 || !slots_[i]) {
    key = 0;
    return;
  }
  key = slots_[i]->key;
  // readKey sets this flag for typed keys; a click has to set it here. A miss leaves it unchanged.
  lastKeyExtended = slots_[i]->extended;
}

void ZoneTable::copyZones(uint8_t source, uint8_t target, uint8_t count) {
  for (int i = 0; i < count && source + i < 256 && target + i < 256; ++i) {
    const auto& from = slots_[source + i];
    // The target gets its own copy, so freeing one group leaves the other intact. An empty source
    // slot leaves the target slot as it was.
    if (from) slots_[target + i] = std::make_unique<ClickZone>(*from);
  }
}

void ZoneTable::freeZonesFrom(uint8_t firstSlot) {
  for (int i = firstSlot; i < 256 && slots_[i]; ++i) slots_[i].reset();
}

Rect ZoneTable::lastRect() const {
  const auto& z = slots_[lastIndex];
  return z ? z->rect : Rect{};
}

}  // namespace input
