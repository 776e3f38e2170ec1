#include "platform/host/sdl/scancodes.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace platform::sdl {
namespace {

std::vector<int> bytesOf(const ScanBytes& b) {
  return {b.bytes, b.bytes + b.count};
}

struct KeyCase {
  SDL_Scancode key;
  std::vector<int> make;
  std::vector<int> brk;
};

TEST(ScanCodes, KeysSendTheirSet1Bytes) {
  const KeyCase cases[] = {
      {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
      {SDL_SCANCODE_1, {0x02}, {0x82}},
      {SDL_SCANCODE_0, {0x0B}, {0x8B}},
      {SDL_SCANCODE_TAB, {0x0F}, {0x8F}},
      {SDL_SCANCODE_Q, {0x10}, {0x90}},
      {SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
      {SDL_SCANCODE_A, {0x1E}, {0x9E}},
      {SDL_SCANCODE_E, {0x12}, {0x92}},
      {SDL_SCANCODE_X, {0x2D}, {0xAD}},
      {SDL_SCANCODE_GRAVE, {0x29}, {0xA9}},
      {SDL_SCANCODE_BACKSLASH, {0x2B}, {0xAB}},
      {SDL_SCANCODE_NONUSHASH, {0x2B}, {0xAB}},
      {SDL_SCANCODE_NONUSBACKSLASH, {0x56}, {0xD6}},
      {SDL_SCANCODE_SPACE, {0x39}, {0xB9}},
      {SDL_SCANCODE_LSHIFT, {0x2A}, {0xAA}},
      {SDL_SCANCODE_RSHIFT, {0x36}, {0xB6}},
      {SDL_SCANCODE_LCTRL, {0x1D}, {0x9D}},
      {SDL_SCANCODE_LALT, {0x38}, {0xB8}},
      {SDL_SCANCODE_F1, {0x3B}, {0xBB}},
      {SDL_SCANCODE_F7, {0x41}, {0xC1}},
      {SDL_SCANCODE_F10, {0x44}, {0xC4}},
      {SDL_SCANCODE_F11, {0x57}, {0xD7}},
      {SDL_SCANCODE_F12, {0x58}, {0xD8}},
      {SDL_SCANCODE_KP_8, {0x48}, {0xC8}},
      {SDL_SCANCODE_KP_PERIOD, {0x53}, {0xD3}},
      {SDL_SCANCODE_KP_MULTIPLY, {0x37}, {0xB7}},
      // Grey keys carry the E0 prefix in both directions.
      {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
      {SDL_SCANCODE_LEFT, {0xE0, 0x4B}, {0xE0, 0xCB}},
      {SDL_SCANCODE_PAGEDOWN, {0xE0, 0x51}, {0xE0, 0xD1}},
      {SDL_SCANCODE_INSERT, {0xE0, 0x52}, {0xE0, 0xD2}},
      {SDL_SCANCODE_DELETE, {0xE0, 0x53}, {0xE0, 0xD3}},
      {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
      {SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}, {0xE0, 0xB5}},
      {SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
      {SDL_SCANCODE_RALT, {0xE0, 0x38}, {0xE0, 0xB8}},
      {SDL_SCANCODE_PRINTSCREEN, {0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}},
      {SDL_SCANCODE_PAUSE, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
      // Keys the PC keyboard does not have send nothing.
      {SDL_SCANCODE_UNKNOWN, {}, {}},
      {SDL_SCANCODE_F13, {}, {}},
      {SDL_SCANCODE_AUDIOPLAY, {}, {}},
      {SDL_Scancode(SDL_NUM_SCANCODES), {}, {}},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(bytesOf(set1Make(c.key)), c.make) << "make of SDL scancode " << int(c.key);
    EXPECT_EQ(bytesOf(set1Break(c.key)), c.brk) << "break of SDL scancode " << int(c.key);
  }
}

TEST(ScanCodes, EveryKeyHasItsOwnCodeAndABreakThatMatches) {
  std::map<std::vector<int>, int> owner;
  // Two host keys that stand in the same place on different keyboards.
  const std::map<int, int> twins = {{SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_BACKSLASH}};
  for (int k = 0; k < SDL_NUM_SCANCODES; ++k) {
    std::vector<int> make = bytesOf(set1Make(SDL_Scancode(k)));
    // Print Screen and Pause send sequences of their own, checked above.
    if (make.empty() || k == SDL_SCANCODE_PAUSE || k == SDL_SCANCODE_PRINTSCREEN) continue;
    auto twin = twins.find(k);
    auto [it, fresh] = owner.emplace(make, twin != twins.end() ? twin->second : k);
    EXPECT_TRUE(fresh || it->second == (twin != twins.end() ? twin->second : k))
        << "SDL scancodes " << it->second << " and " << k << " send the same make code";
    std::vector<int> brk = bytesOf(set1Break(SDL_Scancode(k)));
    ASSERT_EQ(brk.size(), make.size()) << k;
    // A make code byte never has bit 7 set; its break is the same byte with it.
    EXPECT_LT(make.back(), 0x80) << k;
    EXPECT_EQ(brk.back(), make.back() | 0x80) << k;
  }
}

}  // namespace
}  // namespace platform::sdl
