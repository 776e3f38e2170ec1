#include "data/settings.h"

#include <link.h>

#include <cstring>

#include "common/settings_layout.h"
#include "data/program_start.h"
#include "machine/cpu.h"
#include "runtime/exe_patch.h"
#include "runtime/status.h"

namespace data {

Settings settings;

// Initialised data, so that the bytes are in the file; volatile, so that the
// compiler never folds them into the code that reads them.
using namespace settingsLayout;
const volatile uint8_t settingsRecord[kRecordSize] = {
    kMarker[0], kMarker[1], kMarker[2], kMarker[3], kMarker[4], kMarker[5], kMarker[6], 0, 0, 1, 1};
static_assert(kRecordSize == 11);

void loadSettings() {
  settings.mono = settingsRecord[kMono];
  settings.arrowMouse = settingsRecord[kArrowMouse];
  settings.verify = settingsRecord[kVerify];
  settings.showOpening = settingsRecord[kShowOpening];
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
  uint8_t bytes[settingsLayout::kOptionCount] = {settings.mono, settings.arrowMouse,
                                                 settings.verify, settings.showOpening};
  bool same = true;
  for (int i = 0; i < kOptionCount; ++i) same = same && bytes[i] == settingsRecord[kMono + i];
  if (same) return;
  long offset = settingsFileOffset();
  if (offset < 0) return;
  // Linux will not open a running executable for writing, so the bytes go
  // into a copy that then replaces the original.
  std::string exe = programDir.str() + "MV0192.EXE";
  lastError = runtime::patchExecutable(exe, uint32_t(offset + kMono), bytes, kOptionCount);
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

}  // namespace data
