/*
 * Exercises a table of slots that hold a screen rectangle with a key, or a key alone. A test fills
 * slots with addZone and addKeyZone, which take the slot to start from, then looks up a point with
 * hitTest or a key with findByKey. Both searches answer through the key argument, where 0 means no
 * match, and leave the slot they stopped at in lastIndex. An empty slot ends a search, so the
 * groups of zones at 0, 100 or 200 stay apart as long as a gap lies between them.
 */
#include "input/zone_table.h"

#include <gtest/gtest.h>

#include "input/keyboard.h"

namespace {

using input::ZoneTable;

TEST(ZoneTable, HitTestIsStrictOnEveryEdge) {
  ZoneTable t;
  t.addZone(Rect{10, 20, 30, 40}, 0, 'a', 0);
  struct Case {
    uint16_t x, y;
    uint8_t want;
  } cases[] = {
      {11, 21, 'a'}, {29, 39, 'a'},  {20, 30, 'a'},               // inside, next to each corner
      {10, 30, 0},   {30, 30, 0},    {20, 20, 0},   {20, 40, 0},  // the four edges
      {0, 0, 0},     {65535, 30, 0},
  };
  for (const Case& c : cases) {
    // EEh is no expected answer, so a miss that leaves key untouched fails too.
    uint8_t key = 0xEE;
    t.hitTest(c.x, c.y, key, 0);
    EXPECT_EQ(key, c.want) << "at (" << c.x << ", " << c.y << ")";
  }
}

TEST(ZoneTable, TypedOnlyZoneContainsNoPoint) {
  ZoneTable t;
  t.addKeyZone(1, 0x1E, 0);
  uint8_t key = 1;
  t.hitTest(0, 0, key, 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(t.lastIndex, 1);  // stopped at the empty slot
}

TEST(ZoneTable, LowestSlotWinsBothSearches) {
  ZoneTable t;
  Rect box{100, 100, 200, 150};
  t.addZone(box, 0, ' ', 0);
  t.addZone(box, 0, '\t', 0);
  // Slot 2 repeats the key of slot 0, so the last search below has two candidates and must stop at
  // 0.
  t.addKeyZone(0, ' ', 0);
  uint8_t key = 0;
  t.hitTest(150, 120, key, 0);
  EXPECT_EQ(key, ' ');
  EXPECT_EQ(t.lastIndex, 0);
  key = '\t';
  t.findByKey(0, key, 0);
  EXPECT_EQ(key, '\t');
  EXPECT_EQ(t.lastIndex, 1);
  key = ' ';
  t.findByKey(0, key, 0);
  EXPECT_EQ(t.lastIndex, 0);
}

TEST(ZoneTable, HitTestSetsExtendedFlagOnlyOnAHit) {
  ZoneTable t;
  t.addZone(Rect{0, 0, 50, 50}, 1, 0x52, 0);
  // The flag lives outside the table and outlasts a search; it is reset before each one so that a
  // 1 can only come from that call.
  input::lastKeyExtended = 0;
  uint8_t key = 0;
  t.hitTest(10, 10, key, 0);
  EXPECT_EQ(key, 0x52);
  EXPECT_EQ(input::lastKeyExtended, 1);
  input::lastKeyExtended = 0;
  t.hitTest(60, 60, key, 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(input::lastKeyExtended, 0);
}

TEST(ZoneTable, FindByKeyNeedsTheSameExtendedFlag) {
  ZoneTable t;
  t.addZone(Rect{1, 1, 9, 9}, 1, 0x52, 0);  // Insert
  uint8_t key = 0x52;                       // plain "R"
  t.findByKey(0, key, 0);
  EXPECT_EQ(key, 0);
  // The miss above has set key to 0, so it is loaded again.
  key = 0x52;
  t.findByKey(1, key, 0);
  EXPECT_EQ(key, 0x52);
}

TEST(ZoneTable, GroupsAreSearchedFromTheirFirstSlotOnly) {
  ZoneTable t;
  t.addKeyZone(0, 'a', 0);
  t.addKeyZone(0, 'b', 101);  // slot 100 stays empty
  uint8_t key = 'b';
  t.findByKey(0, key, 100);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(t.lastIndex, 100);
  key = 'a';
  t.findByKey(0, key, 100);  // group 0 is out of reach
  EXPECT_EQ(key, 0);
}

TEST(ZoneTable, AddZoneFillsTheNextFreeSlotAfterTheFirst) {
  ZoneTable t;
  t.addKeyZone(0, 'x', 200);
  t.addKeyZone(0, 'y', 200);
  ASSERT_NE(t.slot(201), nullptr);
  EXPECT_EQ(t.slot(201)->key, 'y');
  EXPECT_EQ(t.slot(199), nullptr);
}

TEST(ZoneTable, FreeZonesFromStopsAtTheFirstGap) {
  ZoneTable t;
  t.addKeyZone(0, 'a', 0);
  t.addKeyZone(0, 'b', 0);
  // Slot 2 stays empty: freeing from 0 clears 0 and 1, stops there and never reaches 3.
  t.addKeyZone(0, 'd', 3);
  t.freeZonesFrom(0);
  EXPECT_EQ(t.slot(0), nullptr);
  EXPECT_EQ(t.slot(1), nullptr);
  ASSERT_NE(t.slot(3), nullptr);
  EXPECT_EQ(t.slot(3)->key, 'd');
}

TEST(ZoneTable, CopyZonesMakesIndependentCopies) {
  ZoneTable t;
  t.addZone(Rect{1, 2, 3, 4}, 0, 'a', 0);
  t.addZone(Rect{5, 6, 7, 8}, 1, 0x12, 0);
  t.addKeyZone(0, 27, 100);
  t.copyZones(0, 101, 2);
  // With slots 0 and 1 freed, whatever is found below must belong to the copies in 101 and 102.
  t.freeZonesFrom(0);
  ASSERT_NE(t.slot(102), nullptr);
  EXPECT_EQ(t.slot(102)->rect, (Rect{5, 6, 7, 8}));
  uint8_t key = 'a';
  t.findByKey(0, key, 100);
  EXPECT_EQ(key, 'a');
  EXPECT_EQ(t.lastIndex, 101);
  EXPECT_EQ(t.lastRect(), (Rect{1, 2, 3, 4}));
}

TEST(ZoneTable, FullTableEndsEverySearch) {
  ZoneTable t;
  // Slots 0 to 255 are all taken, so no empty slot is left to stop a search; the end of the table
  // has to.
  for (int i = 0; i < 256; ++i) t.addKeyZone(0, 'a', 0);
  t.addKeyZone(0, 'b', 0);  // no room: dropped
  uint8_t key = 'b';
  t.findByKey(0, key, 0);
  EXPECT_EQ(key, 0);
  key = 1;
  t.hitTest(5, 5, key, 250);
  EXPECT_EQ(key, 0);
  t.done();
  EXPECT_EQ(t.slot(255), nullptr);
}

}  // namespace
