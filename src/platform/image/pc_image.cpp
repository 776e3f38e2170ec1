/*
 * Holds the whole state of an emulated PC in one block of fixed size, a header followed at once by
 * the machine's memory. The block is either zeroed heap memory or a shared mapping of a file, and
 * the destructor releases it to match. Options text is parsed into a PcConfig, which is written
 * into the header when an image is made and is read back from there afterwards. An existing file
 * therefore keeps the configuration it was created with, and it must pass checks of size, magic
 * and layout before it is handed out.
 */
#include "platform/image/pc_image.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

namespace platform {
namespace {

constexpr char kMagic[8] = {'M', 'O', 'R', 'V', 'E', 'L', 'P', 'C'};
constexpr size_t kFileSize = kImageHeaderSize + kImageMemorySize;

// The match is exact and case-sensitive; on false `a` is left as it was.
bool parseAdapter(const std::string& v, Adapter& a) {
  static const struct {
    const char* name;
    Adapter adapter;
  } names[] = {{"vga", Adapter::Vga},
               {"ega", Adapter::Ega},
               {"ega64k", Adapter::Ega64k},
               {"cga", Adapter::Cga},
               {"mda", Adapter::Mda}};
  for (const auto& n : names) {
    if (v == n.name) {
      a = n.adapter;
      return true;
    }
  }
  return false;
}

}  // namespace

// Items are applied to `config` as they are read, so options not named keep the caller's values
// and a repeated one takes its last value. On failure the items before the bad one have already
// been stored: "mouse=no,disks=9" returns false with mouse switched off.
bool parsePcConfig(const std::string& options, PcConfig& config, std::string& error) {
  std::stringstream in(options);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item.empty()) continue;
    // Split at the first '=', so a folder may contain one: "drive.c=/a=b" gives "/a=b". A comma
    // ends the item and cannot be part of a folder.
    size_t eq = item.find('=');
    if (eq == std::string::npos) {
      error = "MORVEL_PC: \"" + item + "\" is not of the form name=value";
      return false;
    }
    std::string name = item.substr(0, eq), value = item.substr(eq + 1);
    if (name == "adapter") {
      if (!parseAdapter(value, config.adapter)) {
        error = "MORVEL_PC: adapter must be vga, ega, ega64k, cga or mda, not \"" + value + "\"";
        return false;
      }
    } else if (name == "display") {
      if (value == "colour" || value == "color") {
        config.monoDisplay = false;
      } else if (value == "mono") {
        config.monoDisplay = true;
      } else {
        error = "MORVEL_PC: display must be colour or mono, not \"" + value + "\"";
        return false;
      }
    } else if (name == "mouse") {
      if (value == "yes") {
        config.mouse = true;
      } else if (value == "no") {
        config.mouse = false;
      } else {
        error = "MORVEL_PC: mouse must be yes or no, not \"" + value + "\"";
        return false;
      }
    } else if (name == "disks") {
      // The length is tested first, so an empty value never reaches value[0] and "10" is refused.
      if (value.size() != 1 || value[0] < '0' || value[0] > '4') {
        error = "MORVEL_PC: disks must be a number from 0 to 4, not \"" + value + "\"";
        return false;
      }
      config.disks = uint8_t(value[0] - '0');
    } else if (name.size() == 7 && name.compare(0, 6, "drive.") == 0 &&
               std::isalpha(static_cast<unsigned char>(name[6]))) {
      int drive = std::toupper(static_cast<unsigned char>(name[6])) - 'A';
      // An empty value is accepted and leaves the drive unmapped.
      if (!value.empty() && value[0] != '/') {
        error = "MORVEL_PC: the folder of drive " + std::string(1, char('A' + drive)) +
                ": must be an absolute path";
        return false;
      }
      while (value.size() > 1 && value.back() == '/') value.pop_back();
      config.driveRoot[drive] = value;
    } else {
      error = "MORVEL_PC: unknown option \"" + name + "\"";
      return false;
    }
  }
  // Checked after the last item because the limit is on all folders together, including those
  // `config` held on entry.
  if (!driveMapFits(config)) {
    error = "MORVEL_PC: the drive folders are too long to keep";
    return false;
  }
  return true;
}

// Counts what writeConfig stores: each mapped drive takes its letter, '=', the folder and a NUL,
// and one more NUL ends the map. Folders "/a" and "/home/b" need 1 + 5 + 10 = 16 bytes. The two
// methods must keep the same arithmetic.
bool driveMapFits(const PcConfig& config) {
  size_t mapSize = 1;
  for (const auto& root : config.driveRoot) {
    if (!root.empty()) mapSize += root.size() + 3;
  }
  return mapSize <= kDriveMapSize;
}

PcImage::~PcImage() {
  if (base_ == nullptr) return;
  if (mapped_) {
    munmap(base_, size_);
  } else {
    delete[] base_;
  }
}

void PcImage::writeConfig(const PcConfig& config) {
  ImageHeader& h = *header_;
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = kImageVersion;
  h.headerSize = kImageHeaderSize;
  h.memorySize = kImageMemorySize;
  h.adapter = uint8_t(config.adapter);
  h.monoDisplay = config.monoDisplay;
  h.mouse = config.mouse;
  h.disks = config.disks;
  h.dosCurrentDrive = 2;
  size_t at = 0;
  for (int d = 0; d < 26; ++d) {
    const std::string& root = config.driveRoot[d];
    if (root.empty()) continue;
    std::string entry = std::string(1, char('A' + d)) + "=" + root;
    // Room for the entry, its NUL and the NUL that ends the map; a drive
    // that does not fit stays unmapped (callers check driveMapFits first).
    if (at + entry.size() + 2 > kDriveMapSize) continue;
    std::memcpy(h.driveMap + at, entry.c_str(), entry.size() + 1);
    at += entry.size() + 1;
  }
  // The room kept free in the loop guarantees this index is inside the map; with no drives it
  // makes the map empty.
  h.driveMap[at] = 0;
}

PcConfig PcImage::config() const {
  PcConfig c;
  const ImageHeader& h = *header_;
  // The byte may come from a file, so a value above Mda's is read as VGA instead of being cast to
  // an adapter.
  c.adapter = h.adapter <= uint8_t(Adapter::Mda) ? Adapter(h.adapter) : Adapter::Vga;
  c.monoDisplay = h.monoDisplay != 0;
  c.mouse = h.mouse != 0;
  c.disks = h.disks;
  for (int d = 0; d < 26; ++d) c.driveRoot[d] = driveRoot(d);
  return c;
}

std::string PcImage::driveRoot(int drive) const {
  const char* p = header_->driveMap;
  const char* end = header_->driveMap + kDriveMapSize;
  while (p < end && *p) {
    // The length is bounded by the map's end, so an entry lacking its NUL is not read beyond it.
    // For drive 2, "C=/data" has length 7 and yields the 5 characters after "C=".
    size_t len = strnlen(p, size_t(end - p));
    if (len >= 2 && p[1] == '=' && p[0] - 'A' == drive) return std::string(p + 2, len - 2);
    p += len + 1;
  }
  return {};
}

// Waits until the changes have reached the file; a heap image has none, so nothing happens.
void PcImage::flush() {
  if (mapped_) msync(base_, size_, MS_SYNC);
}

std::unique_ptr<PcImage> PcImage::anonymous(const PcConfig& config) {
  std::unique_ptr<PcImage> image(new PcImage);
  image->size_ = kFileSize;
  // The parentheses zero the block, matching the zeros ftruncate gives a new file.
  image->base_ = new uint8_t[kFileSize]();
  image->header_ = reinterpret_cast<ImageHeader*>(image->base_);
  image->memory_ = image->base_ + kImageHeaderSize;
  image->writeConfig(config);
  return image;
}

namespace {

std::unique_ptr<PcImage> failWith(std::string& error, const std::string& what) {
  error = what;
  return nullptr;
}

}  // namespace

std::unique_ptr<PcImage> PcImage::open(const std::string& path, std::string& error) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return failWith(error, "cannot open the PC image " + path + ": " + strerror(errno));
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return failWith(error, "the PC image " + path + " is not a regular file");
  }
  // Must come before the mapping is used: touching pages beyond the end of a shorter file would
  // raise SIGBUS.
  if (size_t(st.st_size) != kFileSize) {
    ::close(fd);
    return failWith(error, "the PC image " + path + " has the wrong size (" +
                               std::to_string(st.st_size) + " bytes, not " +
                               std::to_string(kFileSize) + ")");
  }
  void* base = mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (base == MAP_FAILED)
    return failWith(error, "cannot map the PC image " + path + ": " + strerror(errno));
  // From here the image owns the mapping, so the failing returns below unmap it through the
  // destructor.
  std::unique_ptr<PcImage> image(new PcImage);
  image->base_ = static_cast<uint8_t*>(base);
  image->size_ = kFileSize;
  image->mapped_ = true;
  image->header_ = reinterpret_cast<ImageHeader*>(image->base_);
  image->memory_ = image->base_ + kImageHeaderSize;
  const ImageHeader& h = image->header();
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0)
    return failWith(error, "the file " + path + " is not a Morvel PC image");
  if (h.version != kImageVersion || h.headerSize != kImageHeaderSize ||
      h.memorySize != kImageMemorySize)
    return failWith(error, "the PC image " + path + " is of another version (" +
                               std::to_string(h.version) + ")");
  return image;
}

std::unique_ptr<PcImage> PcImage::openOrCreate(const std::string& path, const PcConfig& config,
                                               std::string& error, bool* created) {
  if (created) *created = false;
  // O_EXCL makes the existence test and the creation one step, so an existing image is never
  // overwritten; it is opened instead, `config` is ignored and `created` stays false.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return open(path, error);
    return failWith(error, "cannot create the PC image " + path + ": " + strerror(errno));
  }
  if (ftruncate(fd, off_t(kFileSize)) != 0) {
    // Saved first, since close and unlink may change errno before the message is built.
    int e = errno;
    ::close(fd);
    // A leftover file of the wrong size would make each later call take the open path and fail
    // there.
    unlink(path.c_str());
    return failWith(error, "cannot size the PC image " + path + ": " + strerror(e));
  }
  void* base = mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (base == MAP_FAILED) {
    unlink(path.c_str());
    return failWith(error, "cannot map the PC image " + path + ": " + strerror(errno));
  }
  std::unique_ptr<PcImage> image(new PcImage);
  image->base_ = static_cast<uint8_t*>(base);
  image->size_ = kFileSize;
  image->mapped_ = true;
  image->header_ = reinterpret_cast<ImageHeader*>(image->base_);
  image->memory_ = image->base_ + kImageHeaderSize;
  image->writeConfig(config);
  if (created) *created = true;
  return image;
}

}  // namespace platform
