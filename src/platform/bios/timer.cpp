#include "platform/bios/timer.h"

#include <ctime>

#include "common/bios_data_layout.h"

namespace platform {

namespace {
constexpr uint16_t kBda = bda::kSegment;
constexpr uint16_t kTickLow = bda::kTicksLow;
constexpr uint16_t kTickHigh = bda::kTicksHigh;
constexpr uint16_t kMidnight = bda::kMidnight;

// Port 61h (system control port B)
//   bit 0  timer 2 gate          bit 4  refresh request (toggles)
//   bit 1  speaker data          bit 5  timer 2 output (read only)
constexpr uint8_t kGate2 = 0x01;
constexpr uint8_t kSpeakerData = 0x02;
constexpr uint8_t kRefresh = 0x10;
constexpr uint8_t kOut2 = 0x20;

uint8_t bcd(int v) {
  return uint8_t((v / 10) << 4 | (v % 10));
}
}  // namespace

Timer::Timer(Pc& pc) : pc_(pc) {
  pc_.setBiosHandler(0x08, [this](Pc&, Regs& r) { int08(r); });
  pc_.setBiosHandler(0x1A, [this](Pc&, Regs& r) { int1a(r); });
  pc_.mapPorts(0x40, 0x43, this);
  pc_.mapPorts(0x61, 0x61, this);
}

void Timer::powerOn() {
  pc_.poke16(kBda, kTickLow, 0);
  pc_.poke16(kBda, kTickHigh, 0);
  pc_.poke8(kBda, kMidnight, 0);
}

uint32_t Timer::tickCount() {
  return pc_.peek16(kBda, kTickLow) | (uint32_t(pc_.peek16(kBda, kTickHigh)) << 16);
}

void Timer::setTimeOfDay(uint32_t ticks) {
  if (ticks >= kTicksPerDay) ticks = kTicksPerDay - 1;
  pc_.poke16(kBda, kTickLow, uint16_t(ticks));
  pc_.poke16(kBda, kTickHigh, uint16_t(ticks >> 16));
}

// --- ports ----------------------------------------------------------------------

void Timer::writeCount(Channel& c, uint8_t value) {
  switch (c.access) {
    case 1:
      c.divisor = value;
      break;
    case 2:
      c.divisor = uint16_t(value << 8);
      break;
    default:
      if (!c.writeHigh) {
        c.lowByte = value;
        c.writeHigh = true;
        return;  // the count takes effect with its high byte
      }
      c.divisor = uint16_t(value << 8 | c.lowByte);
      c.writeHigh = false;
      break;
  }
  c.loaded = true;
  c.count = c.divisor;
}

uint8_t Timer::readCount(Channel& c) {
  if (!c.latched) {
    c.count = uint16_t(c.count - 17);
    c.latch = c.count;
  }
  uint8_t value;
  switch (c.access) {
    case 1:
      value = uint8_t(c.latch);
      c.latched = false;
      break;
    case 2:
      value = uint8_t(c.latch >> 8);
      c.latched = false;
      break;
    default:
      value = c.readHigh ? uint8_t(c.latch >> 8) : uint8_t(c.latch);
      if (c.readHigh) c.latched = false;
      c.readHigh = !c.readHigh;
      break;
  }
  return value;
}

uint8_t Timer::in(uint16_t port) {
  if (port == 0x61) {
    ++portBReads_;
    uint8_t status = (portBReads_ & 1) ? kRefresh : 0;
    // Channel 2's output only runs while its gate is open.
    if (!(portB_ & kGate2) || (portBReads_ & 2)) status |= kOut2;
    return uint8_t((portB_ & ~(kRefresh | kOut2)) | status);
  }
  if (port <= 0x42) return readCount(channels_[port - 0x40]);
  return 0xFF;  // 43h cannot be read
}

void Timer::out(uint16_t port, uint8_t value) {
  if (port == 0x61) {
    bool changed = ((portB_ ^ value) & (kGate2 | kSpeakerData)) != 0;
    portB_ = value;
    if (changed) speakerUpdate();
    return;
  }
  if (port <= 0x42) {
    Channel& c = channels_[port - 0x40];
    uint16_t before = c.divisor;
    bool wasLoaded = c.loaded;
    writeCount(c, value);
    if (port == 0x42 && (c.divisor != before || c.loaded != wasLoaded)) speakerUpdate();
    return;
  }
  // 43h mode/command
  //   bits 7-6  channel (3: read-back, not supported)
  //   bits 5-4  access: 0 latch the count, 1 low byte, 2 high byte, 3 low then high
  //   bits 3-1  operating mode         bit 0  BCD counting
  uint8_t channel = value >> 6;
  if (channel == 3) return;
  Channel& c = channels_[channel];
  uint8_t access = (value >> 4) & 3;
  if (access == 0) {
    if (!c.latched) {
      c.count = uint16_t(c.count - 17);
      c.latch = c.count;
      c.latched = true;
      c.readHigh = false;
    }
    return;
  }
  c.access = access;
  c.mode = (value >> 1) & 7;
  c.writeHigh = false;
  c.readHigh = false;
  c.latched = false;
}

bool Timer::speakerOn() const {
  return (portB_ & (kGate2 | kSpeakerData)) == (kGate2 | kSpeakerData) && channels_[2].loaded;
}

void Timer::speakerUpdate() {
  bool on = speakerOn();
  uint16_t divisor = channels_[2].divisor;
  if (sounding_ && (!on || divisor != soundingDivisor_)) {
    tones_.push_back({soundingDivisor_, elapsed_ - toneStart_});
    sounding_ = false;
  }
  if (on && !sounding_) {
    sounding_ = true;
    soundingDivisor_ = divisor;
    toneStart_ = elapsed_;
  }
  pc_.host().speakerChanged(pc_);
}

// --- int 08h and int 1Ah -----------------------------------------------------------

void Timer::int08(Regs&) {
  uint32_t ticks = tickCount() + 1;
  if (ticks >= kTicksPerDay) {
    ticks = 0;
    pc_.poke8(kBda, kMidnight, 1);
  }
  pc_.poke16(kBda, kTickLow, uint16_t(ticks));
  pc_.poke16(kBda, kTickHigh, uint16_t(ticks >> 16));
  ++elapsed_;
  Regs user;
  pc_.interrupt(0x1C, user);
}

void Timer::int1a(Regs& r) {
  switch (r.ah()) {
    case 0x00: {
      uint32_t ticks = tickCount();
      r.cx = uint16_t(ticks >> 16);
      r.dx = uint16_t(ticks);
      r.setAl(pc_.peek8(kBda, kMidnight));
      pc_.poke8(kBda, kMidnight, 0);
      // A program that reads the clock again before it has moved is waiting
      // on it: that read is an idle point. The first read after a change
      // answers at once, so a wait until the count equals a target sees every
      // value (and a wait of no ticks ends on its second read).
      if (haveLastRead_ && ticks == lastRead_) pc_.idle(Poll::Clock);
      lastRead_ = ticks;
      haveLastRead_ = true;
      break;
    }
    case 0x01:
      pc_.poke16(kBda, kTickHigh, r.cx);
      pc_.poke16(kBda, kTickLow, r.dx);
      pc_.poke8(kBda, kMidnight, 0);
      break;
    case 0x02:
    case 0x04: {
      // The real-time clock is the host's clock; setting it (03h, 05h) is
      // not something a guest may do, and is ignored.
      std::time_t now = std::time(nullptr);
      std::tm t{};
      localtime_r(&now, &t);
      if (r.ah() == 0x02) {
        r.setCh(bcd(t.tm_hour));
        r.setCl(bcd(t.tm_min));
        r.setDh(bcd(t.tm_sec));
        r.setDl(t.tm_isdst > 0 ? 1 : 0);
      } else {
        int year = t.tm_year + 1900;
        r.setCh(bcd(year / 100));
        r.setCl(bcd(year % 100));
        r.setDh(bcd(t.tm_mon + 1));
        r.setDl(bcd(t.tm_mday));
      }
      r.carry = false;
      break;
    }
    case 0x03:
    case 0x05:
      r.carry = false;
      break;
    default:
      break;
  }
}

}  // namespace platform
