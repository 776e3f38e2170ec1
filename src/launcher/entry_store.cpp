#include "launcher/entry_store.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "data/program_start.h"
#include "machine/cpu.h"
#include "platform/image/pc_image.h"
#include "platform/pc.h"
#include "runtime/init.h"
#include "runtime/status.h"

namespace launcher {

bool readEntryFile(const std::string& programDir, data::EntryTable& table, std::string& error) {
  std::string path = programDir + "/MORVEL.DAT";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "there is no data file " + path;
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!entryFileSizeFits(bytes.size())) {
    error = "the data file " + path + " is damaged: " + std::to_string(bytes.size()) +
            " bytes, not 85 records of 123";
    return false;
  }
  std::memcpy(&table, bytes.data(), data::kEntryFileSize);
  return true;
}

bool saveEntryFile(const std::string& programDir, const data::EntryTable& table,
                   std::string& error) {
  // The program directory is drive C: of a PC of our own.
  platform::PcConfig config;
  config.driveRoot[2] = programDir;
  auto image = platform::PcImage::anonymous(config);
  auto pc = std::make_unique<platform::Pc>(*image);
  machine::bindPc(pc.get());
  runtime::initRuntime();
  data::initEntries();
  data::programDir.assign("C:\\");
  data::entryTable = table;
  bool saved = data::saveEntries();
  uint16_t failure = lastError;
  machine::bindPc(nullptr);
  if (!saved) {
    error = "cannot save " + programDir + "/MORVEL.DAT: DOS error " + std::to_string(failure);
  }
  return saved;
}

}  // namespace launcher
