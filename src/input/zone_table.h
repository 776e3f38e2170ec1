#pragma once
// The click zones: which key a screen region or a typed key stands for. The
// zones of one screen form an unbroken run of slots from the screen's first
// slot (0 for full screens, 100 for the entry editor, 200 for the boxes).
#include <array>
#include <cstdint>
#include <memory>

#include "common/rect.h"

namespace input {

struct ClickZone {
  uint8_t key = 0;       // character code, or scan code when extended
  uint8_t extended = 0;  // 1: key is a scan code
  Rect rect;             // (0, 0, 0, 0): typed only
};
static_assert(sizeof(ClickZone) == 10);

constexpr uint8_t kMainGroup = 0;
constexpr uint8_t kEditorGroup = 100;
constexpr uint8_t kBoxGroup = 200;

class ZoneTable {
 public:
  ZoneTable() { init(); }
  ~ZoneTable() { done(); }
  ZoneTable(const ZoneTable&) = delete;
  ZoneTable& operator=(const ZoneTable&) = delete;

  void init();
  // Puts a new zone into the first empty slot at or after firstSlot; with no
  // empty slot left up to 255 the zone is dropped.
  void addZone(const Rect& rect, uint8_t extended, uint8_t key, uint8_t firstSlot);
  void addKeyZone(uint8_t extended, uint8_t key, uint8_t firstSlot);
  // Leaves `key` as it is when a zone of the group carries it with the same
  // flag, else makes it 0. lastIndex names the slot the search stopped at.
  void findByKey(uint8_t extended, uint8_t& key, uint8_t firstSlot);
  // The key of the first zone of the group whose rectangle holds (x, y)
  // strictly inside, with lastKeyExtended from the zone; else 0.
  void hitTest(uint16_t x, uint16_t y, uint8_t& key, uint8_t firstSlot);
  void copyZones(uint8_t source, uint8_t target, uint8_t count);
  // Releases the zones from firstSlot up to the first empty slot.
  void freeZonesFrom(uint8_t firstSlot);
  void done();

  const ClickZone* slot(uint8_t i) const { return slots_[i].get(); }
  // The rectangle of the zone at lastIndex; (0, 0, 0, 0) for an empty slot.
  Rect lastRect() const;

  uint8_t lastIndex = 0;

 private:
  std::array<std::unique_ptr<ClickZone>, 256> slots_;
};

// The program's one table.
extern ZoneTable zones;

// The strict test: edges do not belong to the rectangle.
inline bool insideStrict(uint16_t x, uint16_t y, const Rect& r) {
  return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

}  // namespace input
