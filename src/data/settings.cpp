#include "data/settings.h"

#include <link.h>

#include <cstring>

#include "application/startup.h"
#include "machine/cpu.h"
#include "runtime/status.h"
#include "runtime/exe_patch.h"

namespace control {

Settings settings;

// Initialised data, so that the bytes are in the file; volatile, so that the
// compiler never folds them into the code that reads them.
const volatile uint8_t settingsRecord[11] = {10, 'K', 'A', 'D', 'R', 'I', 'M', 0, 0, 1, 1};

void loadSettings() {
  settings.mono = settingsRecord[7];
  settings.arrowMouse = settingsRecord[8];
  settings.verify = settingsRecord[9];
  settings.showOpening = settingsRecord[10];
}

namespace {

struct Lookup {
  uintptr_t address;
  long offset;
};

int findSegment(dl_phdr_info* info, size_t, void* data) {
  auto* lookup = static_cast<Lookup*>(data);
  // The first object is the executable itself.
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (lookup->address >= start && lookup->address < start + ph.p_filesz) {
      lookup->offset = long(ph.p_offset + (lookup->address - start));
      break;
    }
  }
  return 1;
}

}  // namespace

long settingsFileOffset() {
  Lookup lookup{reinterpret_cast<uintptr_t>(&settingsRecord[0]), -1};
  dl_iterate_phdr(findSegment, &lookup);
  return lookup.offset;
}

void saveSettings() {
  uint8_t bytes[4] = {settings.mono, settings.arrowMouse, settings.verify, settings.showOpening};
  bool same = true;
  for (int i = 0; i < 4; ++i) same = same && bytes[i] == settingsRecord[7 + i];
  if (same) return;
  long offset = settingsFileOffset();
  if (offset < 0) return;
  // Linux will not open a running executable for writing, so the bytes go
  // into a copy that then replaces the original.
  std::string exe = programDir.str() + "MV0192.EXE";
  lastError = runtime::patchExecutable(exe, uint32_t(offset + 7), bytes, 4);
}

void setGreyScale(uint8_t on) {
  machine::Regs r;
  r.ax = on == 1 ? 0x1200 : 0x1201;
  r.bx = 0x0033;
  machine::intr(0x10, r);
  r = machine::Regs{};
  r.ax = 0x101B;
  r.bx = 0;
  r.cx = 64;
  machine::intr(0x10, r);
}

}  // namespace control
