// libFuzzer entry points for longer runs by hand (MORVEL_LIBFUZZER=ON with
// clang): the same parsers the bounded loops of the test suite exercise.
// MORVEL_FUZZ_TARGET picks the input; the corpus folders of tests/fuzz/corpus
// are the seeds, for example
//   build-fuzz/tests/fuzz/libfuzzer/fuzz_import tests/fuzz/corpus/import
// (Named .cc so that the test program, which has a main of its own, leaves
// these files out.)
#include <cstdint>
#include <cstring>
#include <string>

#include "common/resource_layout.h"
#include "data/entries.h"
#include "fuzz/console_output.h"
#include "launcher/entry_text.h"
#include "launcher/handover.h"
#include "launcher/run_plan.h"
#include "platform/host/headless/script_runner.h"
#include "platform/host/terminal/input_decoder.h"
#include "platform/image/pc_image.h"
#include "resource_file.h"
#include "rle_codec.h"

namespace {

[[maybe_unused]] void script(const std::string& text) {
  platform::ScriptRunner runner;
  std::string error;
  runner.parseText(text, "s.txt", error);
}

[[maybe_unused]] void pcOptions(std::string text) {
  text = text.substr(0, text.find('\0'));  // as the environment delivers it
  platform::PcConfig config;
  std::string error;
  if (platform::parsePcConfig(text, config, error)) platform::PcImage::anonymous(config)->config();
}

[[maybe_unused]] void importText(const std::string& text) {
  for (const auto form : {launcher::TextForm::Utf8, launcher::TextForm::Raw}) {
    data::EntryTable table{};
    std::string error;
    if (!launcher::importEntries(text, table, error, form)) continue;
    data::EntryTable back{};
    if (!launcher::importEntries(launcher::exportEntries(table, form), back, error, form))
      __builtin_trap();
  }
}

// The input is the 8 bytes at 0000:04F0, then the request at 1234:0010.
[[maybe_unused]] void handover(const uint8_t* data, size_t size) {
  static const auto image = [] {
    platform::PcConfig config;
    return platform::PcImage::anonymous(config);
  }();
  uint8_t* mem = image->memory();
  std::memset(mem + 0x4F0, 0, 8);
  std::memset(mem + 0x12350, 0, 256);
  std::memcpy(mem + 0x4F0, data, std::min<size_t>(size, 8));
  if (size > 8) std::memcpy(mem + 0x12350, data + 8, std::min<size_t>(size - 8, 256));
  const launcher::Handover h = launcher::readHandover(*image);
  if (h.kind != launcher::Handover::Kind::Request) return;
  launcher::describePlan(launcher::planRun(*image, h.programPath, h.commandTail,
                                           launcher::HostTools{"/bin/sh", "", "", ""}));
}

[[maybe_unused]] void resourceFile(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + std::min<size_t>(size, resourceFileSize));
  file.resize(resourceFileSize, 0);
  resource::listResources(file);
  for (int k = firstPictureBlock; k < resourceBlockCount; ++k) {
    std::string error;
    resource::decodeRleImage(file.data() + resourceBlockOffsets[k], resourceBlockSizes[k], error);
  }
}

// Terminal input, fed in pieces whose sizes the first byte chooses: the
// decoder holds no more than its limit and hands out well-formed keys.
[[maybe_unused]] void terminalInput(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const size_t step = 1 + data[0] % 64 * 97;
  platform::term::InputDecoder decoder;
  std::vector<platform::term::InputEvent> events;
  for (size_t at = 1; at < size; at += step) {
    decoder.feed(reinterpret_cast<const char*>(data) + at, std::min(step, size - at), events);
    if (decoder.heldBytes() > platform::term::InputDecoder::kMaxHeld) __builtin_trap();
  }
  decoder.flush(events);
  if (decoder.pending()) __builtin_trap();
  for (const platform::term::InputEvent& e : events) {
    for (const platform::ScanBytes& k : platform::term::keyTransitions(e)) {
      if (!(k.size() == 1 || (k.size() == 2 && k[0] == 0xE0))) __builtin_trap();
    }
  }
}

// The first byte sets how the rest is cut into reads.
[[maybe_unused]] void consoleOutput(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const size_t largest = data[0] & 0x80 ? 4096 : 1 + (data[0] & 0x7F);
  size_t turn = 0;
  const std::string_view output(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!fuzz::feedConsole(output, [&] { return 1 + (turn++ * 2654435761u) % largest; }).empty())
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
#if MORVEL_FUZZ_TARGET == 1
  script(text);
#elif MORVEL_FUZZ_TARGET == 2
  pcOptions(text);
#elif MORVEL_FUZZ_TARGET == 3
  importText(text);
#elif MORVEL_FUZZ_TARGET == 4
  handover(data, size);
#elif MORVEL_FUZZ_TARGET == 5
  resourceFile(data, size);
#elif MORVEL_FUZZ_TARGET == 6
  terminalInput(data, size);
#else
  consoleOutput(data, size);
#endif
  return 0;
}
