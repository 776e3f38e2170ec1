/*
 * Checks how key names and typed text turn into the scan bytes a PC keyboard sends. keyStroke
 * gives a complete press and release, keyTransition a single press or release, and typedText the
 * strokes for a whole string. In each result one ScanBytes is one transition, with an E0 prefix
 * kept together with the byte it belongs to. Refusals must give a message, and those of keyStroke
 * and typedText must leave the event list empty.
 */
#include "platform/host/headless/key_names.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Events = std::vector<ScanBytes>;

// One input and its events in order, used for both key names and typed text.
struct StrokeCase {
  const char* keyText;
  Events events;
};

// A release is the press code with bit 7 set: 1Eh becomes 9Eh, and for a prefixed key just the
// second byte changes, E0 48 to E0 C8. Modifiers go down in the order written and come up in
// reverse, so ctrl+alt+del ends with del, alt, ctrl. The case of a letter adds no Shift here: "Q"
// is the bare key.
TEST(KeyStroke, NamesBecomeSetOneEventsOneTransitionEach) {
  const StrokeCase cases[] = {
      {"a", {{0x1E}, {0x9E}}},
      {"Q", {{0x10}, {0x90}}},
      {"0", {{0x0B}, {0x8B}}},
      {"7", {{0x08}, {0x88}}},
      {"space", {{0x39}, {0xB9}}},
      {"esc", {{0x01}, {0x81}}},
      {"backspace", {{0x0E}, {0x8E}}},
      {"f10", {{0x44}, {0xC4}}},
      {"f12", {{0x58}, {0xD8}}},
      {"up", {{0xE0, 0x48}, {0xE0, 0xC8}}},
      {"pgdn", {{0xE0, 0x51}, {0xE0, 0xD1}}},
      {"del", {{0xE0, 0x53}, {0xE0, 0xD3}}},
      {"kpenter", {{0xE0, 0x1C}, {0xE0, 0x9C}}},
      {"shift+c", {{0x2A}, {0x2E}, {0xAE}, {0xAA}}},
      {"alt+e", {{0x38}, {0x12}, {0x92}, {0xB8}}},
      {"ctrl+enter", {{0x1D}, {0x1C}, {0x9C}, {0x9D}}},
      {"ctrl+alt+del", {{0x1D}, {0x38}, {0xE0, 0x53}, {0xE0, 0xD3}, {0xB8}, {0x9D}}},
      {"shift+home", {{0x2A}, {0xE0, 0x47}, {0xE0, 0xC7}, {0xAA}}},
  };
  for (const StrokeCase& c : cases) {
    Events got;
    std::string error;
    EXPECT_TRUE(keyStroke(c.keyText, got, error)) << c.keyText << ": " << error;
    EXPECT_EQ(got, c.events) << c.keyText;
  }
}

// Each alias is compared with the events of the plain name, so no scan codes are repeated here.
TEST(KeyStroke, TakesTheUsualNamesOfEachKey) {
  const std::pair<const char*, const char*> aliases[] = {
      {"escape", "esc"},           {"Escape", "esc"},     {"return", "enter"},
      {"pageup", "pgup"},          {"pagedown", "pgdn"},  {"pgdown", "pgdn"},
      {"insert", "ins"},           {"delete", "del"},     {"bksp", "backspace"},
      {"control", "ctrl"},         {"arrowleft", "left"}, {"ctrl+delete", "ctrl+del"},
      {"alt+return", "alt+enter"},
  };
  for (const auto& [alias, name] : aliases) {
    Events got, expected;
    std::string error;
    EXPECT_TRUE(keyStroke(alias, got, error)) << alias << ": " << error;
    // Has to stop the test: if both names were refused, two empty lists would compare equal.
    ASSERT_TRUE(keyStroke(name, expected, error)) << name;
    EXPECT_EQ(got, expected) << alias;
  }
}

// Covers an empty name, a modifier with no key after it, a modifier given twice, a wrong
// separator, and names that merely begin like a valid one.
TEST(KeyStroke, RefusesWhatIsNoKey) {
  for (const char* keyText : {"", "shift+", "f13", "enterr", "shift+shift+a", "ctrl-a", "ab"}) {
    Events got;
    std::string error;
    EXPECT_FALSE(keyStroke(keyText, got, error)) << keyText;
    EXPECT_FALSE(error.empty()) << keyText;
    EXPECT_TRUE(got.empty()) << keyText;
  }
}

// The down flag alone decides bit 7: right Shift is 36h, so its release is B6h.
TEST(KeyTransition, HoldsAndReleasesModifiersAndGreyKeys) {
  const struct {
    const char* name;
    bool down;
    ScanBytes bytes;
  } cases[] = {
      {"lshift", true, {0x2A}}, {"rshift", false, {0xB6}},    {"ctrl", true, {0x1D}},
      {"alt", false, {0xB8}},   {"left", true, {0xE0, 0x4B}}, {"end", false, {0xE0, 0xCF}},
  };
  for (const auto& c : cases) {
    ScanBytes got;
    std::string error;
    EXPECT_TRUE(keyTransition(c.name, c.down, got, error)) << c.name;
    EXPECT_EQ(got, c.bytes) << c.name;
  }
  ScanBytes got;
  std::string error;
  // "shift" is good enough in a stroke but not here, where the side must be named as lshift or
  // rshift.
  EXPECT_FALSE(keyTransition("shift", true, got, error));
  EXPECT_NE(error.find("shift"), std::string::npos);
}

// Shift is pressed and released around the single character that needs it: in "1!" the 1 is sent
// bare and the same key follows between 2Ah and AAh. Alt codes use keypad digits, which carry no
// E0 prefix: 130 is 4Fh, 51h, 52h for 1, 3, 0, all while Alt is held.
TEST(TypedText, UsesTheUsLayoutWithShiftWhereNeeded) {
  const StrokeCase cases[] = {
      {"a", {{0x1E}, {0x9E}}},
      {"A", {{0x2A}, {0x1E}, {0x9E}, {0xAA}}},
      {"1!", {{0x02}, {0x82}, {0x2A}, {0x02}, {0x82}, {0xAA}}},
      {" \t", {{0x39}, {0xB9}, {0x0F}, {0x8F}}},
      {"\\|", {{0x2B}, {0xAB}, {0x2A}, {0x2B}, {0xAB}, {0xAA}}},
      {":", {{0x2A}, {0x27}, {0xA7}, {0xAA}}},
      {"\"", {{0x2A}, {0x28}, {0xA8}, {0xAA}}},
      {"~", {{0x2A}, {0x29}, {0xA9}, {0xAA}}},
      {"?", {{0x2A}, {0x35}, {0xB5}, {0xAA}}},
      {"(", {{0x2A}, {0x0A}, {0x8A}, {0xAA}}},
      {")", {{0x2A}, {0x0B}, {0x8B}, {0xAA}}},
      {".", {{0x34}, {0xB4}}},
      {"", {}},
      // Beyond ASCII: Alt and the code page 437 number on the keypad, é 130, ß 225.
      {"\xC3\xA9", {{0x38}, {0x4F}, {0xCF}, {0x51}, {0xD1}, {0x52}, {0xD2}, {0xB8}}},
      {"\xC3\x9F!",
       {{0x38},
        {0x50},
        {0xD0},
        {0x50},
        {0xD0},
        {0x4C},
        {0xCC},
        {0xB8},
        {0x2A},
        {0x02},
        {0x82},
        {0xAA}}},
  };
  for (const StrokeCase& c : cases) {
    Events got;
    std::string error;
    // Empty text succeeds with no events, whereas keyStroke refuses an empty name.
    EXPECT_TRUE(typedText(c.keyText, got, error)) << c.keyText << ": " << error;
    EXPECT_EQ(got, c.events) << "\"" << c.keyText << "\"";
  }
}

// Refusal is all or nothing. In the first case the 5 and the blank could be typed, yet no events
// may come back.
TEST(TypedText, RefusesCharactersThePcCannotType) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"5 \xE2\x82\xAC", "cannot type U+20AC: code page 437 does not have it"},
      {"\xE2\x98\xBA", "cannot type U+263A"},  // a picture of 01h, not a character to type
      {"a\x01", "cannot type the character with code 01h"},
      {"\x7F", "cannot type the character with code 7Fh"},
      {"caf\xE9", "the byte E9h is not UTF-8"},
  };
  for (const auto& c : cases) {
    Events got;
    std::string error;
    EXPECT_FALSE(typedText(c.text, got, error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_TRUE(got.empty());
  }
}

}  // namespace
}  // namespace platform
