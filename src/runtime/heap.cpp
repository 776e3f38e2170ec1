/*
 * Hands out paragraph-aligned blocks by first fit from two maps, one of free and one of used
 * blocks. A block moves from one map to the other when it is taken or given back, and freeing
 * joins it with free neighbours, so no two free blocks touch.
 */
#include "runtime/heap.h"

#include <cstring>
#include <iterator>
#include <map>

namespace runtime {
namespace {

// Free and used blocks by linear start; lengths in bytes, whole paragraphs.
std::map<uint32_t, uint32_t> freeBlocks{{kHeapStart, kHeapEnd - kHeapStart}};
std::map<uint32_t, uint32_t> usedBlocks;

}  // namespace

void heapInit() {
  freeBlocks = {{kHeapStart, kHeapEnd - kHeapStart}};
  usedBlocks.clear();
}

machine::FarPtr heapAlloc(uint32_t size) {
  // Checked before rounding, so adding 15 cannot overflow.
  if (size == 0 || size > kHeapEnd - kHeapStart) return {};
  // Whole paragraphs keep block starts at offset 0 of a segment: 20 bytes take 32.
  uint32_t length = (size + 15) & ~15u;
  for (auto it = freeBlocks.begin(); it != freeBlocks.end(); ++it) {
    if (it->second < length) continue;
    uint32_t at = it->first;
    uint32_t left = it->second - length;
    freeBlocks.erase(it);
    if (left) freeBlocks[at + length] = left;
    usedBlocks[at] = length;
    std::memset(machine::pc().memory() + at, 0, length);
    return machine::FarPtr{0, uint16_t(at >> 4)};
  }
  return {};
}

void heapFree(machine::FarPtr p, uint32_t) {
  // The size the block was taken with is the heap's own record of it.
  auto used = usedBlocks.find(p.linear());
  if (p.isNull() || used == usedBlocks.end()) return;
  uint32_t at = used->first, length = used->second;
  usedBlocks.erase(used);
  // The first free block after this one; its predecessor in the map is the only one that can end
  // at `at`.
  auto next = freeBlocks.lower_bound(at);
  if (next != freeBlocks.end() && next->first == at + length) {
    length += next->second;
    next = freeBlocks.erase(next);
  }
  if (next != freeBlocks.begin()) {
    // The predecessor grows in place, including a following block already joined above.
    auto prev = std::prev(next);
    if (prev->first + prev->second == at) {
      prev->second += length;
      return;
    }
  }
  freeBlocks[at] = length;
}

uint32_t heapMaxAvail() {
  uint32_t best = 0;
  for (const auto& [at, length] : freeBlocks) best = length > best ? length : best;
  return best;
}

}  // namespace runtime
