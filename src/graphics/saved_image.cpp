#include "graphics/saved_image.h"

#include "graphics/drawing.h"
#include "graphics/vga_registers.h"
#include "machine/cpu.h"
#include "machine/video.h"

namespace graphics {

SaveStack savedAreas;

namespace {

uint16_t getWord(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}
void putWord(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

}  // namespace

void initSavedAreas() {
  for (uint8_t k = 1; k <= savedAreas.count && k <= kSavedAreaCapacity; ++k) {
    delete[] savedAreas.entries[k];
  }
  savedAreas = SaveStack{};
}

void getImage(const Rect& rect, uint16_t size, uint8_t* buffer) {
  const uint16_t seg = machine::videoSegment;
  const uint16_t l = rect.left;
  const uint16_t n = uint16_t((rect.right - l) / 8 + 1);
  uint16_t rows = uint16_t(rect.bottom - rect.top + 1);
  // A buffer too small for the whole rectangle keeps as many rows as fit, and
  // says so in its header.
  uint32_t perRow = 4u * n;
  if (size < kSavedImageHeader) return;
  if (kSavedImageHeader + perRow * rows > size)
    rows = uint16_t((size - kSavedImageHeader) / perRow);
  const uint8_t lastMask = uint8_t(0xFF << (7 - (rect.right - l) % 8));
  putWord(buffer + 0, size);
  putWord(buffer + 2, l);
  putWord(buffer + 4, rect.top);
  putWord(buffer + 6, rows);
  putWord(buffer + 8, n);
  buffer[10] = lastMask;

  uint8_t* out = buffer + kSavedImageHeader;
  const uint8_t s = l % 8;
  setGraphicsRegister(kGraphicsMode, 0x00);
  for (int p = 3; p >= 0; --p) {
    setGraphicsRegister(kReadMapSelect, uint8_t(p));
    uint16_t o = uint16_t(rect.top * 80 + l / 8);
    for (uint16_t row = 0; row < rows; ++row) {
      // Each stored byte is the screen's bytes shifted left by s, so that
      // bit 7 of the first one is the pixel at `left`.
      uint8_t next = machine::peekB(seg, o);
      for (uint16_t j = 0; j < n; ++j) {
        uint8_t cur = next;
        next = machine::peekB(seg, uint16_t(o + j + 1));
        *out++ = uint8_t(cur << s | next >> (8 - s));
      }
      out[-1] &= lastMask;
      o = uint16_t(o + 80);
    }
  }
  setGraphicsRegister(kReadMapSelect, 0x00);
}

void putImage(uint16_t x, uint16_t y, const uint8_t* buffer) {
  const uint16_t seg = machine::videoSegment;
  if (y == 0xFFFF) {
    x = getWord(buffer + 2);
    y = getWord(buffer + 4);
  }
  const uint16_t rows = getWord(buffer + 6);
  const uint16_t n = getWord(buffer + 8);
  const uint8_t lastMask = buffer[10];
  if (n == 0) return;
  uint8_t lastBits = 0;
  for (uint8_t m = lastMask; m != 0; m = uint8_t(m << 1)) ++lastBits;
  // Pixels of a row, and where they fall relative to the first screen byte.
  const uint32_t width = uint32_t(n - 1) * 8 + lastBits;
  const uint8_t s = x % 8;
  const uint32_t end = s + width - 1;
  const uint16_t outBytes = uint16_t(end / 8 + 1);
  const uint8_t firstMask = uint8_t(0xFF >> s);
  const uint8_t endMask = uint8_t(0xFF << (7 - end % 8));

  // Read mode 1 with colour don't care 0: every read returns FFh and only
  // loads the latches, so the write that follows combines the CPU byte with
  // the old pixels by the function, under the Bit Mask.
  setGraphicsRegister(kDataRotate, uint8_t(drawOperation * 8));
  setGraphicsRegister(kGraphicsMode, 0x08);
  setGraphicsRegister(kColourDontCare, 0x00);
  setGraphicsRegister(kBitMask, 0xFF);
  const uint8_t* in = buffer + kSavedImageHeader;
  uint8_t currentMask = 0xFF;
  for (int p = 3; p >= 0; --p) {
    setSequencerRegister(kMapMask, uint8_t(1 << p));
    uint16_t o = uint16_t(y * 80 + x / 8);
    for (uint16_t row = 0; row < rows; ++row, in += n) {
      for (uint16_t k = 0; k < outBytes; ++k) {
        uint8_t value;
        if (s == 0) {
          value = k < n ? in[k] : 0;
        } else {
          uint8_t hi = k >= 1 && k - 1 < n ? uint8_t(in[k - 1] << (8 - s)) : 0;
          uint8_t lo = k < n ? uint8_t(in[k] >> s) : 0;
          value = uint8_t(hi | lo);
        }
        uint8_t mask = 0xFF;
        if (k == 0) mask &= firstMask;
        if (k == outBytes - 1) mask &= endMask;
        if (mask != currentMask) {
          setGraphicsRegister(kBitMask, mask);
          currentMask = mask;
        }
        latchAndWrite(seg, uint16_t(o + k), value);
      }
      o = uint16_t(o + 80);
    }
  }
  setSequencerRegister(kMapMask, 0x0F);
  setGraphicsRegister(kDataRotate, 0x00);
  setGraphicsRegister(kGraphicsMode, 0x00);
  setGraphicsRegister(kColourDontCare, 0x0F);
  setGraphicsRegister(kBitMask, 0xFF);
}

void saveRect(const Rect& rect) {
  // The table holds 25 areas. A push beyond that keeps nothing but is still
  // counted, so that every later restoreRect pops the area of its own push.
  if (++savedAreas.count > kSavedAreaCapacity) return;
  const uint16_t width = uint16_t(rect.right - rect.left + 1);
  const uint16_t rows = uint16_t(rect.bottom - rect.top + 1);
  const uint16_t size = uint16_t((width / 2 + 5) * rows + 12);
  // Zeroed, so that a size too small even for the header reads as empty.
  uint8_t* buffer = new uint8_t[size < kSavedImageHeader ? kSavedImageHeader : size]();
  savedAreas.entries[savedAreas.count] = buffer;
  getImage(rect, size, buffer);
}

void restoreRect(uint16_t x, uint16_t y) {
  if (savedAreas.count == 0) return;
  if (savedAreas.count > kSavedAreaCapacity) {
    --savedAreas.count;
    return;
  }
  uint8_t* buffer = savedAreas.entries[savedAreas.count];
  putImage(x, y, buffer);
  delete[] buffer;
  savedAreas.entries[savedAreas.count] = nullptr;
  --savedAreas.count;
}

}  // namespace graphics
