#pragma once
// A text as the program keeps it everywhere: a length byte followed by room
// for a fixed number of characters (code page 437). Only the characters the
// length byte counts are significant; the bytes after them are kept as they
// stand, because they are written to the files as they stand.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <uint8_t N>
struct CountedString {
  uint8_t length = 0;
  uint8_t chars[N] = {};

  static constexpr uint8_t capacity = N;

  CountedString() = default;
  CountedString(std::string_view s) { assign(s); }  // NOLINT: texts convert freely

  // The number of significant characters. A length byte above the capacity
  // (a damaged file) counts as the capacity, so nothing reads past the field.
  uint8_t size() const { return std::min<uint8_t>(length, N); }
  bool empty() const { return size() == 0; }
  void assign(std::string_view s) {
    length = uint8_t(std::min<size_t>(s.size(), N));
    std::memcpy(chars, s.data(), length);
  }
  std::string str() const { return std::string(reinterpret_cast<const char*>(chars), size()); }
  std::string_view view() const { return {reinterpret_cast<const char*>(chars), size()}; }
  // 1-based, as the program counts characters.
  uint8_t& at(uint8_t i) { return chars[i - 1]; }
  uint8_t at(uint8_t i) const { return chars[i - 1]; }
  template <uint8_t M>
  CountedString& operator=(const CountedString<M>& other) {
    assign(other.view());
    return *this;
  }
  void append(std::string_view s) {
    uint8_t n = size();
    uint8_t add = uint8_t(std::min<size_t>(s.size(), size_t(N - n)));
    std::memcpy(chars + n, s.data(), add);
    length = uint8_t(n + add);
  }
  friend bool operator==(const CountedString& a, const CountedString& b) {
    return a.view() == b.view();
  }
};

static_assert(sizeof(CountedString<20>) == 21);
