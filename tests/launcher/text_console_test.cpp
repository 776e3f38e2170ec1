#include "launcher/text_console.h"

#include <gtest/gtest.h>

#include <string>

#include "common/bios_data_layout.h"
#include "platform/pc.h"

namespace {

std::string row(const uint8_t* mem, int r, int length) {
  std::string s;
  for (int c = 0; c < length; ++c) s += char(mem[0xB8000 + (r * 80 + c) * 2]);
  return s;
}

TEST(TextConsole, WritesLinesScrollsAndKeepsTheCursor) {
  auto image = platform::PcImage::anonymous(platform::PcConfig{});
  { platform::Pc pc(*image); }  // power-on: mode 3, a blank screen
  uint8_t* mem = image->memory();
  launcher::TextConsole console(*image);
  console.writeLine("first");
  EXPECT_EQ(row(mem, 0, 5), "first");
  EXPECT_EQ(mem[0xB8001], 0x07);
  EXPECT_EQ(mem[bda::kAddress + bda::cursorPosition(0)], 0);      // column
  EXPECT_EQ(mem[bda::kAddress + bda::cursorPosition(0) + 1], 1);  // row

  // A line someone left open is ended first.
  mem[bda::kAddress + bda::cursorPosition(0)] = 3;
  console.writeLine("second");
  EXPECT_EQ(row(mem, 2, 6), "second");

  for (int i = 0; i < 30; ++i) console.writeLine("line " + std::to_string(i));
  EXPECT_EQ(mem[bda::kAddress + bda::cursorPosition(0) + 1], 24);
  EXPECT_EQ(row(mem, 23, 7), "line 29");
  EXPECT_EQ(row(mem, 24, 7), "       ");
  EXPECT_EQ(row(mem, 0, 7), "line 6 ");

  // A line longer than the screen wraps; a cursor out of range starts at the top.
  mem[bda::kAddress + bda::cursorPosition(0)] = 200;
  console.writeLine(std::string(85, 'x'));
  EXPECT_EQ(row(mem, 0, 80), std::string(80, 'x'));
  EXPECT_EQ(row(mem, 1, 5), "xxxxx");
  EXPECT_EQ(mem[bda::kAddress + bda::cursorPosition(0) + 1], 2);
}

}  // namespace
