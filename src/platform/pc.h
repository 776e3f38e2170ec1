#pragma once
// The emulated PC. It owns its memory (a PC image), its devices and the table
// of native handlers that stand behind far addresses in the F000 segment, so
// that the interrupt vector table is real memory: installing a hook is writing
// a far pointer into it, and chaining is calling the pointer that was saved.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/host/host.h"
#include "platform/image/pc_image.h"
#include "platform/regs.h"

namespace platform {

class Pc;
class Vga;
class VideoBios;
class Keyboard;
class Timer;
class Mouse;
class Disks;
class Dos;
class SystemServices;

using Handler = std::function<void(Pc&, Regs&)>;

// A device behind I/O ports.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t in(uint16_t port) = 0;
  virtual void out(uint16_t port, uint8_t value) = 0;
  // A 16-bit OUT to two ports of this device (an index/data pair in one go).
  virtual void out16(uint16_t port, uint16_t value) {
    out(port, uint8_t(value));
    out(uint16_t(port + 1), uint8_t(value >> 8));
  }
};

// Where the platform keeps its own code and data in the F000 segment.
constexpr uint16_t kBiosSegment = 0xF000;
constexpr uint16_t kBiosHandlerBase = 0x1000;     // BIOS vector n at F000:1000 + 8n
constexpr uint16_t kDynamicHandlerBase = 0x2000;  // handlers registered at run time
constexpr uint16_t kDynamicHandlerEnd = 0x9FF8;
constexpr uint16_t kRomFontBase = 0xA000;  // ROM fonts from F000:A000

class Pc {
 public:
  // Takes the memory of `image`. When the image has not been powered on, the
  // BIOS initialises it (vectors, BIOS data area, text screen); otherwise the
  // memory is kept as the last program left it, except for the vectors that
  // name handlers of that program (repairVectors).
  explicit Pc(PcImage& image, Host* host = nullptr);
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  // --- memory -------------------------------------------------------------
  PcImage& image() { return image_; }
  uint8_t* memory() { return mem_; }  // 1 MiB, linear
  uint8_t read8(uint32_t linear);
  void write8(uint32_t linear, uint8_t value);
  uint16_t read16(uint32_t linear) { return uint16_t(read8(linear) | (read8(linear + 1) << 8)); }
  void write16(uint32_t linear, uint16_t value) {
    write8(linear, uint8_t(value));
    write8(linear + 1, uint8_t(value >> 8));
  }
  uint8_t peek8(uint16_t seg, uint16_t off) { return read8(linearAddress(seg, off)); }
  uint16_t peek16(uint16_t seg, uint16_t off) { return read16(linearAddress(seg, off)); }
  void poke8(uint16_t seg, uint16_t off, uint8_t v) { write8(linearAddress(seg, off), v); }
  void poke16(uint16_t seg, uint16_t off, uint16_t v) { write16(linearAddress(seg, off), v); }
  FarPtr readFar(uint32_t linear) { return {read16(linear), read16(linear + 2)}; }
  void writeFar(uint32_t linear, FarPtr p) {
    write16(linear, p.offset);
    write16(linear + 2, p.segment);
  }

  // --- ports --------------------------------------------------------------
  uint8_t in8(uint16_t port);
  void out8(uint16_t port, uint8_t value);
  // A 16-bit OUT: the low byte to the port, the high byte to the next one,
  // as the VGA's index/data register pairs take it.
  void out16(uint16_t port, uint16_t value) {
    PortDevice* d = port + 1u < ports_.size() ? ports_[port] : nullptr;
    if (d != nullptr && ports_[port + 1u] == d) {
      d->out16(port, value);
      return;
    }
    out8(port, uint8_t(value));
    out8(uint16_t(port + 1), uint8_t(value >> 8));
  }
  void mapPorts(uint16_t first, uint16_t last, PortDevice* device);

  // --- interrupts and handlers ---------------------------------------------
  FarPtr vector(uint8_t n) { return readFar(uint32_t(n) * 4); }
  void setVector(uint8_t n, FarPtr p) { writeFar(uint32_t(n) * 4, p); }
  // INT n: calls whatever the vector table names. A vector that names no
  // handler of this process (left by a program that is gone) falls back to
  // the BIOS's own handler of that vector, or does nothing.
  void interrupt(uint8_t n, Regs& regs);
  // A far call to a handler address (chaining, the mouse event handler).
  void callFar(FarPtr target, Regs& regs);
  // The BIOS's handler for vector n, at its fixed address; written into the
  // vector table at power-on.
  FarPtr setBiosHandler(uint8_t n, Handler handler);
  FarPtr biosHandlerAddress(uint8_t n) const {
    return {uint16_t(kBiosHandlerBase + 8 * n), kBiosSegment};
  }
  // A handler at a fresh far address (program hooks). Addresses are handed
  // out in order, so the same program gets the same addresses every run.
  FarPtr registerHandler(Handler handler);

  // CLI/STI: hardware events are only delivered at idle points, and only
  // while interrupts are enabled.
  void cli() { interruptsEnabled_ = false; }
  void sti() { interruptsEnabled_ = true; }
  bool interruptsEnabled() const { return interruptsEnabled_; }

  // --- hardware events, raised by the host ----------------------------------
  void timerTick();                     // IRQ 0: INT 08h
  void keyboardScanCode(uint8_t code);  // a set-1 byte at port 60h, then IRQ 1: INT 09h
  // Key bytes, mouse moves and button changes so far (the devices count
  // theirs), so that a poll can tell whether input came since the last one.
  uint32_t inputEvents() const { return inputEvents_; }
  void noteInput() { ++inputEvents_; }
  // The user asked the machine to close the program (int 15h tells it).
  void requestClose();

  // A poll that found nothing new: the host may deliver events, let time pass
  // and present a frame.
  void idle(Poll poll);
  Host& host() { return *host_; }
  void setHost(Host* host);

  // --- devices ----------------------------------------------------------------
  Vga& vga() { return *vga_; }
  VideoBios& videoBios() { return *videoBios_; }
  Keyboard& keyboard() { return *keyboard_; }
  Timer& timer() { return *timer_; }
  Mouse& mouse() { return *mouse_; }
  Disks& disks() { return *disks_; }
  Dos& dos() { return *dos_; }
  SystemServices& systemServices() { return *systemServices_; }
  const PcConfig& config() const { return config_; }

  // Ends the process: flushes the image, lets the host close, then exits.
  [[noreturn]] void exitProcess(int code);

 private:
  // Vectors into the F000 handler area that no handler of this process
  // stands behind are set back to the BIOS's handler or to 0000:0000.
  void repairVectors();

  PcImage& image_;
  uint8_t* mem_;
  PcConfig config_;
  Host defaultHost_;
  Host* host_;
  bool interruptsEnabled_ = true;
  std::array<PortDevice*, 0x400> ports_{};
  std::unordered_map<uint32_t, Handler> handlers_;
  std::array<bool, 256> biosHandlerSet_{};
  uint16_t nextDynamic_ = kDynamicHandlerBase;
  int idleDepth_ = 0;
  uint32_t inputEvents_ = 0;

  std::unique_ptr<Vga> vga_;
  std::unique_ptr<VideoBios> videoBios_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<Timer> timer_;
  std::unique_ptr<Mouse> mouse_;
  std::unique_ptr<Disks> disks_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<SystemServices> systemServices_;
};

}  // namespace platform
