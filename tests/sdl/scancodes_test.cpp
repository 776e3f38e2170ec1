/*
 * Checks the tables that turn SDL key positions into the bytes a PC keyboard sends, first against
 * literal set 1 sequences and then by rules swept over the whole scancode range. The layout test
 * feeds pcKeysByLabel a lookup from host key to label, takes back a table indexed by host
 * scancode, and passes its entries on to set1Make. The last test covers characters entered as Alt
 * plus keypad digits. Byte sequences pass through bytesOf, so that expectations can be written as
 * plain integer lists.
 */
#include "platform/host/sdl/scancodes.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace platform::sdl {
namespace {

// Only the first count bytes take part, so a count of 0 gives an empty vector. Widening to int
// makes gtest print numbers on a mismatch. The braces pick the iterator-range constructor, since
// pointers cannot become int list elements.
std::vector<int> bytesOf(const ScanBytes& b) {
  return {b.bytes, b.bytes + b.count};
}

// An empty list means that nothing is sent in that direction. Pause has a make but no break,
// because its release bytes 9D and C5 are already part of the make sequence.
struct KeyCase {
  SDL_Scancode key;
  std::vector<int> make;
  std::vector<int> brk;
};

TEST(ScanCodes, KeysSendTheirSet1Bytes) {
  // A plain key's break is its make with bit 7 set: Escape 01 gives 81. With a prefix only the
  // last byte changes, so Up's E0 48 gives E0 C8. Print Screen's break undoes its two parts in
  // reverse order, 37 before 2A.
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
  // Maps each make sequence to the key that sent it first. The whole sequence is the key, so
  // keypad 8 (48) and Up (E0 48) do not collide.
  std::map<std::vector<int>, int> owner;
  // Two host keys that stand in the same place on different keyboards.
  const std::map<int, int> twins = {{SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_BACKSLASH}};
  // The sweep takes in numbers that are no PC key; their empty make sequence skips them below.
  for (int k = 0; k < SDL_NUM_SCANCODES; ++k) {
    std::vector<int> make = bytesOf(set1Make(SDL_Scancode(k)));
    // Print Screen and Pause send sequences of their own, checked above.
    if (make.empty() || k == SDL_SCANCODE_PAUSE || k == SDL_SCANCODE_PRINTSCREEN) continue;
    // A twin is recorded and compared under its partner's number. Both keys send 2B, so the second
    // insertion fails but finds the same owner and passes, whichever key comes first.
    auto twin = twins.find(k);
    auto [it, fresh] = owner.emplace(make, twin != twins.end() ? twin->second : k);
    EXPECT_TRUE(fresh || it->second == (twin != twins.end() ? twin->second : k))
        << "SDL scancodes " << it->second << " and " << k << " send the same make code";
    std::vector<int> brk = bytesOf(set1Break(SDL_Scancode(k)));
    // This has to be an ASSERT: make is not empty here, so equal sizes guarantee that brk.back()
    // below has an element to read.
    ASSERT_EQ(brk.size(), make.size()) << k;
    // A make code byte never has bit 7 set; its break is the same byte with it.
    EXPECT_LT(make.back(), 0x80) << k;
    EXPECT_EQ(brk.back(), make.back() | 0x80) << k;
  }
}

// The US layout's keycodes of the main block, with a layout's differences.
SDL_Keycode usKeycode(SDL_Scancode s) {
  // Relies on SDL numbering A to Z consecutively, and 1 to 9 likewise on the next line. SDL places
  // 0 after 9, so 0 needs its entry in the table.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return SDL_Keycode('a' + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return SDL_Keycode('1' + (s - SDL_SCANCODE_1));
  static const std::map<SDL_Scancode, char> rest = {
      {SDL_SCANCODE_0, '0'},           {SDL_SCANCODE_SPACE, ' '},
      {SDL_SCANCODE_MINUS, '-'},       {SDL_SCANCODE_EQUALS, '='},
      {SDL_SCANCODE_LEFTBRACKET, '['}, {SDL_SCANCODE_RIGHTBRACKET, ']'},
      {SDL_SCANCODE_BACKSLASH, '\\'},  {SDL_SCANCODE_SEMICOLON, ';'},
      {SDL_SCANCODE_APOSTROPHE, '\''}, {SDL_SCANCODE_GRAVE, '`'},
      {SDL_SCANCODE_COMMA, ','},       {SDL_SCANCODE_PERIOD, '.'},
      {SDL_SCANCODE_SLASH, '/'}};
  auto it = rest.find(s);
  // Keys outside the main block, such as F1 or the keypad, have no label here and yield
  // SDLK_UNKNOWN.
  return it != rest.end() ? SDL_Keycode(it->second) : SDLK_UNKNOWN;
}

TEST(ScanCodes, LettersAreTheKeysLabelledWithThemAndNoTwoKeysShareACode) {
  using Layout = std::map<SDL_Scancode, SDL_Keycode>;
  // Layouts list only their differences from US, so the US one is empty and every lookup falls
  // through to usKeycode.
  const Layout us;
  const Layout german = {{SDL_SCANCODE_Y, 'z'},          {SDL_SCANCODE_Z, 'y'},
                         {SDL_SCANCODE_MINUS, 0xDF},     {SDL_SCANCODE_LEFTBRACKET, 0xFC},
                         {SDL_SCANCODE_SEMICOLON, 0xF6}, {SDL_SCANCODE_APOSTROPHE, 0xE4}};
  const Layout french = {{SDL_SCANCODE_Q, 'a'},         {SDL_SCANCODE_A, 'q'},
                         {SDL_SCANCODE_W, 'z'},         {SDL_SCANCODE_Z, 'w'},
                         {SDL_SCANCODE_SEMICOLON, 'm'}, {SDL_SCANCODE_M, ','},
                         {SDL_SCANCODE_COMMA, ';'},     {SDL_SCANCODE_PERIOD, ':'},
                         {SDL_SCANCODE_2, 0xE9},        {SDL_SCANCODE_SLASH, '!'}};
  // Dvorak: punctuation where US letters are, letters where US punctuation is.
  Layout dvorak;
  // The two tables run in parallel, column by column: row 1, column 1 is 's' in usRows and 'o'
  // here, so the key at US S is labelled O. That is the S to O pair expected below.
  const char* rows[] = {"',.pyfgcrl", "aoeuidhtns", ";qjkxbmwvz"};
  const char* usRows[] = {"qwertyuiop", "asdfghjkl;", "zxcvbnm,./"};
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; i < 10; ++i) {
      char ch = usRows[r][i];
      // Finds the position from its US character. The last branch takes whatever is left, which in
      // these rows is only '/'; a new punctuation character needs its own branch.
      SDL_Scancode at = ch >= 'a' && ch <= 'z' ? SDL_Scancode(SDL_SCANCODE_A + (ch - 'a'))
                        : ch == ';'            ? SDL_SCANCODE_SEMICOLON
                        : ch == ','            ? SDL_SCANCODE_COMMA
                        : ch == '.'            ? SDL_SCANCODE_PERIOD
                                               : SDL_SCANCODE_SLASH;
      dvorak[at] = SDL_Keycode(rows[r][i]);
    }
  }
  const struct {
    const char* name;
    const Layout* layout;
    std::vector<std::pair<SDL_Scancode, SDL_Scancode>> expected;  // host key, PC key
  } cases[] = {
      {"us",
       &us,
       {{SDL_SCANCODE_A, SDL_SCANCODE_A}, {SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_SEMICOLON}}},
      {"de",
       &german,
       {{SDL_SCANCODE_Y, SDL_SCANCODE_Z},
        {SDL_SCANCODE_Z, SDL_SCANCODE_Y},
        {SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET},
        {SDL_SCANCODE_MINUS, SDL_SCANCODE_MINUS}}},
      {"fr",
       &french,
       {{SDL_SCANCODE_Q, SDL_SCANCODE_A},
        {SDL_SCANCODE_A, SDL_SCANCODE_Q},
        {SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_M},
        // The comma key stands where US M is: it takes the place M left.
        {SDL_SCANCODE_M, SDL_SCANCODE_SEMICOLON},
        {SDL_SCANCODE_COMMA, SDL_SCANCODE_COMMA},
        {SDL_SCANCODE_2, SDL_SCANCODE_2},
        {SDL_SCANCODE_F1, SDL_SCANCODE_F1},
        {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_1}}},
      {"dvorak", &dvorak, {{SDL_SCANCODE_S, SDL_SCANCODE_O}, {SDL_SCANCODE_UP, SDL_SCANCODE_UP}}},
  };
  for (const auto& c : cases) {
    // The layout's own entry wins over the US label. For German, Y gives 'z' from the layout,
    // while A falls back to 'a'.
    auto keycodeOf = [&](SDL_Scancode s) {
      auto it = c.layout->find(s);
      return it != c.layout->end() ? it->second : usKeycode(s);
    };
    PcKeys keys = pcKeysByLabel(keycodeOf);
    for (const auto& [host, pc] : c.expected) {
      EXPECT_EQ(keys[host], pc) << c.name << ": host key " << int(host);
    }
    // Maps each PC key to the host key that claimed it, started afresh for each layout. A repeated
    // claim would leave two host keys typing the same thing.
    std::map<SDL_Scancode, int> owner;
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
      const SDL_Scancode host = SDL_Scancode(i);
      // Only typing keys are held to the letter, make code and uniqueness rules; others are
      // checked just where the expected pairs name them.
      if (!typingKey(host)) continue;
      const SDL_Keycode k = keycodeOf(host);
      // Labels outside a to z, such as German 0xFC, have no fixed PC key here; they must still get
      // one that sends a code and is not shared. A 'z' label must give SDL_SCANCODE_A + 25, which
      // is Z.
      if (k >= 'a' && k <= 'z') {
        EXPECT_EQ(keys[host], SDL_SCANCODE_A + (k - 'a'))
            << c.name << ": the key labelled " << char(k);
      }
      EXPECT_NE(set1Make(keys[host]).count, 0) << c.name << ": host key " << i;
      auto [it, fresh] = owner.emplace(keys[host], i);
      EXPECT_TRUE(fresh) << c.name << ": host keys " << it->second << " and " << i
                         << " share a code";
    }
  }
}

// The expected order is Alt down (38), a press and release for each decimal digit, then Alt up
// (B8), the point at which a PC BIOS delivers the character. For 130 the digits are 4F, 51 and 52,
// the keypad's 1, 3 and 0; 65 has just two, without a leading zero. Character 0 gives no
// transitions at all, not even Alt.
TEST(ScanCodes, ACharacterWithoutAKeyIsTypedWithAltOnTheKeypad) {
  const struct {
    uint8_t character;
    std::vector<std::vector<int>> transitions;
  } cases[] = {
      {0x82, {{0x38}, {0x4F}, {0xCF}, {0x51}, {0xD1}, {0x52}, {0xD2}, {0xB8}}},  // é, 130
      {0x41, {{0x38}, {0x4D}, {0xCD}, {0x4C}, {0xCC}, {0xB8}}},                  // A, 65
      {0x00, {}},
  };
  for (const auto& c : cases) {
    // Kept as a list of lists so that the split into separate transitions is compared too, not
    // just the joined bytes.
    std::vector<std::vector<int>> got;
    for (const ScanBytes& b : altKeypadTransitions(c.character)) got.push_back(bytesOf(b));
    EXPECT_EQ(got, c.transitions) << int(c.character);
  }
}

}  // namespace
}  // namespace platform::sdl
