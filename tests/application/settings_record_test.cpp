#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "data/settings.h"

// The record's file offset, found from the program headers, must point at the
// record's bytes in the executable file itself.
TEST(SettingsRecord, OffsetFoundFromTheProgramHeadersPointsAtTheMarker) {
  long offset = data::settingsFileOffset();
  ASSERT_GT(offset, 0);
  std::ifstream self("/proc/self/exe", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(self)), std::istreambuf_iterator<char>());
  ASSERT_LT(size_t(offset + 11), bytes.size());
  EXPECT_EQ(bytes.substr(size_t(offset), 7), std::string("\nKADRIM"));
  EXPECT_EQ(bytes.substr(size_t(offset) + 7, 4), std::string("\0\0\1\1", 4));
}
