#pragma once
// The PC image: the emulated PC's conventional memory in a file that the menu
// program and the launcher both map, so that what a real PC keeps in RAM
// between two DOS programs (vectors, BIOS data, the hand-over area, the text
// screen, the DOS current directories) outlives one run of the menu program.
//
// Layout: a 4096-byte header, then the 1 MiB real-mode address space; linear
// address L lies at file offset 4096 + L.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class Adapter : uint8_t { Vga = 0, Ega = 1, Ega64k = 2, Cga = 3, Mda = 4 };

// Power-on configuration, from the MORVEL_PC options.
struct PcConfig {
  Adapter adapter = Adapter::Vga;
  bool monoDisplay = false;
  bool mouse = true;
  uint8_t disks = 1;
  // Host folder of each drive letter A..Z; empty when unmapped. C: is / by default.
  std::string driveRoot[26];
  PcConfig() { driveRoot[2] = "/"; }
};

// Parses "adapter=ega,display=mono,mouse=no,disks=2,drive.D=/srv" over the
// defaults. On failure returns false and says why in `error`.
bool parsePcConfig(const std::string& options, PcConfig& config, std::string& error);

constexpr uint32_t kImageHeaderSize = 4096;
constexpr uint32_t kImageMemorySize = 0x100000;
constexpr uint32_t kImageVersion = 1;
constexpr size_t kDriveMapSize = 1792;
constexpr size_t kDosPathSize = 64;

enum class FrontEnd : uint8_t { Headless = 0, Window = 1 };

// The header exactly as it lies at the start of the file.
struct ImageHeader {
  char magic[8];            // "MORVELPC"
  uint32_t version;         // kImageVersion
  uint32_t headerSize;      // kImageHeaderSize
  uint32_t memorySize;      // kImageMemorySize
  uint8_t poweredOn;        // 1 once the BIOS has initialised the memory
  uint8_t adapter;          // Adapter
  uint8_t monoDisplay;      // 1: monochrome display attached
  uint8_t mouse;            // 1: mouse driver installed
  uint8_t disks;            // fixed disks reported by int 13h
  uint8_t dosCurrentDrive;  // 0 = A:
  uint8_t reserved0[2];
  uint32_t scriptRuns;   // starts that have played scriptPath
  char scriptPath[256];  // automation script of the last headless start
  // Drive map: "X=/host/folder\0" entries one after another, ending with "\0".
  char driveMap[kDriveMapSize];
  // Current directory of each drive, DOS form without drive and leading
  // backslash ("USR\BIN"), NUL-terminated.
  char currentDir[26][kDosPathSize];
  // The front-end of the last start, and where its window was when it
  // closed, so that the next window (the menu's or the launcher's console)
  // opens in the same place. Zero in an image no window has used yet.
  uint8_t frontEnd;          // FrontEnd
  uint8_t windowPlaced;      // 1: the window fields hold a place
  uint8_t windowFullscreen;  // 1: the window was full screen
  uint8_t reserved1;
  int32_t windowX, windowY, windowW, windowH;  // desktop coordinates
  uint8_t reserved[kImageHeaderSize - 8 - 4 * 3 - 8 - 4 - 256 - kDriveMapSize - 26 * kDosPathSize -
                   4 - 4 * 4];
};
static_assert(sizeof(ImageHeader) == kImageHeaderSize);

// Whether the drive folders fit the header's drive map; parsePcConfig
// refuses options that do not, and an image keeps only what fits.
bool driveMapFits(const PcConfig& config);

class PcImage {
 public:
  ~PcImage();
  PcImage(const PcImage&) = delete;
  PcImage& operator=(const PcImage&) = delete;

  // A private image in this process's memory, powered off (for tests).
  static std::unique_ptr<PcImage> anonymous(const PcConfig& config);
  // Opens an existing image, or creates it (mode 0600, O_EXCL) with the given
  // configuration when the file does not exist. Refuses a file that is short,
  // of another version or not an image at all; says why in `error`.
  static std::unique_ptr<PcImage> openOrCreate(const std::string& path, const PcConfig& config,
                                               std::string& error, bool* created = nullptr);
  // Opens an existing image only.
  static std::unique_ptr<PcImage> open(const std::string& path, std::string& error);

  ImageHeader& header() { return *header_; }
  uint8_t* memory() { return memory_; }
  PcConfig config() const;
  void flush();  // msync for a mapped image

  // Drive letter index 0..25 to host folder ("" when unmapped).
  std::string driveRoot(int drive) const;

 private:
  PcImage() = default;
  void writeConfig(const PcConfig& config);
  uint8_t* base_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
  ImageHeader* header_ = nullptr;
  uint8_t* memory_ = nullptr;
};

}  // namespace platform
