#pragma once
// The Settings record inside MV0192.EXE: a length byte of 10, the marker
// letters and the four option bytes. The launcher finds it by the marker to
// carry the options into a new copy of the executable.
#include <cstdint>

namespace settingsLayout {

inline constexpr uint8_t kMarker[7] = {10, 'K', 'A', 'D', 'R', 'I', 'M'};
inline constexpr uint8_t kMarkerSize = sizeof kMarker;
inline constexpr uint8_t kOptionCount = 4;
inline constexpr uint8_t kRecordSize = kMarkerSize + kOptionCount;
// The option bytes behind the marker, in record order.
inline constexpr uint8_t kMono = 7;
inline constexpr uint8_t kArrowMouse = 8;
inline constexpr uint8_t kVerify = 9;
inline constexpr uint8_t kShowOpening = 10;

}  // namespace settingsLayout
