#include "platform/pc.h"

#include <cstdio>
#include <cstdlib>

#include "platform/bios/disks.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/bios/system_services.h"
#include "platform/bios/timer.h"
#include "platform/dos/dos.h"
#include "platform/termination.h"
#include "platform/vga/vga.h"
#include "platform/vga/video_bios.h"

namespace platform {

void Host::idle(Pc& pc, Poll) {
  pc.timerTick();
}

Pc::Pc(PcImage& image, Host* host)
    : image_(image),
      mem_(image.memory()),
      config_(image.config()),
      host_(host ? host : &defaultHost_) {
  // The order of construction fixes the handler addresses; keep it.
  vga_ = std::make_unique<Vga>(*this);
  videoBios_ = std::make_unique<VideoBios>(*this);
  keyboard_ = std::make_unique<Keyboard>(*this);
  timer_ = std::make_unique<Timer>(*this);
  mouse_ = std::make_unique<Mouse>(*this);
  disks_ = std::make_unique<Disks>(*this);
  dos_ = std::make_unique<Dos>(*this);
  systemServices_ = std::make_unique<SystemServices>(*this);

  if (!image_.header().poweredOn) {
    for (int n = 0; n < 256; ++n) {
      if (biosHandlerSet_[n]) setVector(uint8_t(n), biosHandlerAddress(uint8_t(n)));
    }
    timer_->powerOn();
    keyboard_->powerOn();
    videoBios_->powerOn();
    mouse_->powerOn();
    dos_->powerOn();
    image_.header().poweredOn = 1;
  } else {
    videoBios_->resume();
    repairVectors();
  }
}

void Pc::repairVectors() {
  // A hook is a native function of the process that installed it; a vector
  // left in the image by a process that is gone names an address in the
  // handler area that this one has not registered (or has registered for
  // something else by the time it is called). Such a vector gets back its
  // power-on value: the BIOS's handler, or nothing.
  constexpr uint32_t first = uint32_t(kBiosSegment) * 16 + kBiosHandlerBase;
  constexpr uint32_t end = uint32_t(kBiosSegment) * 16 + kDynamicHandlerEnd;
  for (int n = 0; n < 256; ++n) {
    uint32_t at = vector(uint8_t(n)).linear();
    if (at < first || at >= end || handlers_.count(at) != 0) continue;
    setVector(uint8_t(n), biosHandlerSet_[n] ? biosHandlerAddress(uint8_t(n)) : FarPtr{});
  }
}

Pc::~Pc() = default;

void Pc::setHost(Host* host) {
  host_ = host ? host : &defaultHost_;
}

uint8_t Pc::read8(uint32_t linear) {
  linear &= 0xFFFFF;
  if (linear >= 0xA0000 && linear < 0xB0000) return vga_->readWindow(uint16_t(linear - 0xA0000));
  return mem_[linear];
}

void Pc::write8(uint32_t linear, uint8_t value) {
  linear &= 0xFFFFF;
  if (linear >= 0xA0000 && linear < 0xB0000) {
    vga_->writeWindow(uint16_t(linear - 0xA0000), value);
    return;
  }
  // The ROM cannot be written.
  if (linear >= 0xF0000) return;
  mem_[linear] = value;
}

uint8_t Pc::in8(uint16_t port) {
  PortDevice* d = port < ports_.size() ? ports_[port] : nullptr;
  return d ? d->in(port) : 0xFF;
}

void Pc::out8(uint16_t port, uint8_t value) {
  PortDevice* d = port < ports_.size() ? ports_[port] : nullptr;
  if (d) d->out(port, value);
}

void Pc::mapPorts(uint16_t first, uint16_t last, PortDevice* device) {
  for (uint32_t p = first; p <= last && p < ports_.size(); ++p) ports_[p] = device;
}

void Pc::interrupt(uint8_t n, Regs& regs) {
  FarPtr target = vector(n);
  auto it = handlers_.find(target.linear());
  if (it == handlers_.end() && biosHandlerSet_[n])
    it = handlers_.find(biosHandlerAddress(n).linear());
  if (it == handlers_.end()) return;
  // Copy: a handler may install or remove handlers while it runs.
  Handler h = it->second;
  h(*this, regs);
}

void Pc::callFar(FarPtr target, Regs& regs) {
  auto it = handlers_.find(target.linear());
  if (it == handlers_.end()) return;
  Handler h = it->second;
  h(*this, regs);
}

FarPtr Pc::setBiosHandler(uint8_t n, Handler handler) {
  FarPtr at = biosHandlerAddress(n);
  handlers_[at.linear()] = std::move(handler);
  biosHandlerSet_[n] = true;
  return at;
}

FarPtr Pc::registerHandler(Handler handler) {
  if (nextDynamic_ >= kDynamicHandlerEnd) {
    std::fprintf(stderr, "morvel: too many interrupt handlers\n");
    std::abort();
  }
  FarPtr at{nextDynamic_, kBiosSegment};
  nextDynamic_ = uint16_t(nextDynamic_ + 8);
  handlers_[at.linear()] = std::move(handler);
  return at;
}

void Pc::timerTick() {
  Regs r;
  interrupt(0x08, r);
}

void Pc::keyboardScanCode(uint8_t code) {
  noteInput();
  keyboard_->latch(code);
  Regs r;
  interrupt(0x09, r);
}

void Pc::requestClose() {
  noteInput();
  systemServices_->requestClose();
}

void Pc::idle(Poll poll) {
  // A handler run from inside the host's event delivery may poll again; the
  // host is not entered twice.
  if (idleDepth_ > 0) return;
  ++idleDepth_;
  takeTermination(*this);
  host_->idle(*this, poll);
  --idleDepth_;
}

void Pc::exitProcess(int code) {
  std::fflush(stdout);
  host_->shutdown(*this, code);
  image_.flush();
  std::exit(code);
}

}  // namespace platform
