#include "platform/dos/dos.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/bios_data_layout.h"
#include "platform/dos/dos_errors.h"

namespace platform {
namespace {

// Where the DTA lies until a program sets its own: the PSP's command-tail
// area of a program loaded at 0060h.
constexpr FarPtr kDefaultDta{0x0080, 0x0060};
// A string that does not end within this many bytes is no path DOS takes.
constexpr size_t kMaxString = 512;

}  // namespace

Dos::Dos(Pc& pc) : pc_(pc), fs_(pc.config()), dta_(kDefaultDta) {
  pc_.setBiosHandler(0x21, [this](Pc&, Regs& r) { int21(r); });
}

Dos::~Dos() {
  for (int h = kFirstFileHandle; h < kDosHandles; ++h) {
    if (files_[h].fd >= 0) ::close(files_[h].fd);
  }
}

void Dos::powerOn() {
  ImageHeader& h = pc_.image().header();
  // Start on C: when it is there, else on the first drive that is.
  h.dosCurrentDrive = 2;
  if (!fs_.driveMapped(2)) {
    for (uint8_t d = 0; d < 26; ++d) {
      if (fs_.driveMapped(d)) {
        h.dosCurrentDrive = d;
        break;
      }
    }
  }
  std::memset(h.currentDir, 0, sizeof h.currentDir);
}

DosCwd Dos::cwd() const {
  const ImageHeader& h = pc_.image().header();
  return DosCwd{uint8_t(h.dosCurrentDrive < 26 ? h.dosCurrentDrive : 2), h.currentDir};
}

uint16_t Dos::expand(const std::string& path, DosPath& out) const {
  return fs_.expand(path, cwd(), out);
}

bool Dos::readString(uint16_t seg, uint16_t off, std::string& out) const {
  out.clear();
  for (size_t i = 0; i < kMaxString; ++i) {
    uint8_t c = pc_.peek8(seg, uint16_t(off + i));
    if (c == 0) {
      // As DOS does, blanks after a name end it: "A.TXT   " names A.TXT.
      out.erase(out.find_last_not_of(' ') + 1);
      return true;
    }
    out += char(c);
  }
  return false;
}

bool Dos::resolve(uint16_t seg, uint16_t off, Regs& r, DosPath& path, HostLookup& found) {
  std::string text;
  if (!readString(seg, off, text) || text.empty()) {
    fail(r, text.empty() ? dosError::kFileNotFound : dosError::kPathNotFound);
    return false;
  }
  if (uint16_t e = expand(text, path)) {
    fail(r, e);
    return false;
  }
  // Wildcards name no single file.
  for (size_t i = 0; i < path.parts.size(); ++i) {
    if (DosFileSystem::hasWildcards(path.parts[i])) {
      fail(r, i + 1 == path.parts.size() ? dosError::kFileNotFound : dosError::kPathNotFound);
      return false;
    }
  }
  found = fs_.lookup(path);
  if (found.error) {
    fail(r, found.error);
    return false;
  }
  return true;
}

bool Dos::resolveExisting(uint16_t seg, uint16_t off, Regs& r, DosPath& path, HostLookup& found) {
  if (!resolve(seg, off, r, path, found)) return false;
  if (!found.exists) {
    fail(r, found.denied ? dosError::kAccessDenied : dosError::kFileNotFound);
    return false;
  }
  return true;
}

Dos::OpenFile* Dos::file(uint16_t handle) {
  if (handle < kFirstFileHandle || handle >= kDosHandles || files_[handle].fd < 0) return nullptr;
  return &files_[handle];
}

int Dos::freeHandle() const {
  for (int h = kFirstFileHandle; h < kDosHandles; ++h) {
    if (files_[h].fd < 0) return h;
  }
  return -1;
}

Dos::OpenFile* Dos::fileOrFail(Regs& r) {
  OpenFile* f = file(r.bx);
  if (f == nullptr) fail(r, dosError::kInvalidHandle);
  return f;
}

void Dos::writeConsole(uint16_t handle, const uint8_t* data, size_t n) {
  // Handle 1 is the process's standard output, 2 its standard error; the
  // auxiliary and printer devices take what they are given.
  if (handle != 1 && handle != 2) return;
  std::FILE* out = handle == 1 ? stdout : stderr;
  std::fwrite(data, 1, n, out);
  std::fflush(out);
  // The console is also the PC's own text screen, as on DOS, so what a
  // program printed is there when the screen is looked at later.
  uint8_t mode = pc_.peek8(bda::kSegment, bda::kVideoMode) & 0x7F;
  if (handle != 1 || (mode > 3 && mode != 7)) return;
  for (size_t i = 0; i < n; ++i) {
    Regs t;
    t.ax = uint16_t(0x0E00 | data[i]);
    t.bx = 0x0007;
    pc_.interrupt(0x10, t);
  }
}

void Dos::int21(Regs& r) {
  switch (r.ah()) {
    case 0x02: {
      uint8_t c = r.dl();
      writeConsole(1, &c, 1);
      r.setAl(c);
      break;
    }
    case 0x09: {
      std::string text;
      for (uint32_t i = 0; i < 0x10000; ++i) {
        uint8_t c = pc_.peek8(r.ds, uint16_t(r.dx + i));
        if (c == '$') break;
        text += char(c);
      }
      writeConsole(1, reinterpret_cast<const uint8_t*>(text.data()), text.size());
      r.setAl('$');
      break;
    }
    case 0x0E:
      if (r.dl() < 26 && fs_.driveMapped(r.dl())) pc_.image().header().dosCurrentDrive = r.dl();
      r.setAl(26);
      break;
    case 0x19:
      r.setAl(cwd().drive);
      break;
    case 0x1A:
      dta_ = FarPtr{r.dx, r.ds};
      break;
    case 0x2F:
      r.es = dta_.segment;
      r.bx = dta_.offset;
      break;
    case 0x25:
      pc_.setVector(r.al(), FarPtr{r.dx, r.ds});
      break;
    case 0x35: {
      FarPtr v = pc_.vector(r.al());
      r.es = v.segment;
      r.bx = v.offset;
      break;
    }
    case 0x30:
      r.ax = 0x0005;  // AL major 5, AH minor 0
      r.bx = 0;
      r.cx = 0;
      break;
    case 0x39:
      makeDirectory(r);
      break;
    case 0x3A:
      removeDirectory(r);
      break;
    case 0x3B:
      changeDirectory(r);
      break;
    case 0x3C:
      createFile(r, false);
      break;
    case 0x3D:
      openFile(r);
      break;
    case 0x3E:
      closeFile(r);
      break;
    case 0x3F:
      readFile(r);
      break;
    case 0x40:
      writeFile(r);
      break;
    case 0x41:
      deleteFile(r);
      break;
    case 0x42:
      seekFile(r);
      break;
    case 0x43:
      attributes(r);
      break;
    case 0x47:
      currentDirectory(r);
      break;
    case 0x68:
      commitFile(r);
      break;
    case 0x4C:
      pc_.exitProcess(r.al());
    case 0x4E:
      findFirst(r);
      break;
    case 0x4F:
      findNext(r);
      break;
    case 0x56:
      renameFile(r);
      break;
    case 0x57:
      fileTime(r);
      break;
    case 0x5B:
      createFile(r, true);
      break;
    case kMoveIntoPlace:
      moveIntoPlace(r);
      break;
    case kHostPaths:
      hostPaths(r);
      break;
    case kFolderLocks:
      folderLocks(r);
      break;
    default:
      fail(r, dosError::kInvalidFunction);
      break;
  }
}

}  // namespace platform
