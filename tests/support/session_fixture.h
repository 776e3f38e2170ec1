#pragma once
// The menu program run as a process on a PC image in a temporary folder, as
// the launcher runs it, driven by a headless script; the image is read back
// afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image/pc_image.h"
#include "support/process.h"

namespace session {

namespace fs = std::filesystem;

struct Entry {
  std::string name, file, parameter;
};

class Session {
 public:
  Session() {
    dir = fs::temp_directory_path() /
          ("morvel-session-" + std::to_string(getpid()) + "-" + std::to_string(counter()++));
    fs::remove_all(dir);
    fs::create_directories(dir / "prog");
    const std::string dist = MORVEL_DIST_DIR;
    for (const char* f : {"MV0192.EXE", "MV0192.OVL", "MORVEL.DOC", "COMMAND.COM"})
      fs::copy_file(dist + "/" + f, prog() / f);
  }
  ~Session() { fs::remove_all(dir); }

  fs::path prog() const { return dir / "prog"; }
  fs::path image() const { return dir / "pc.img"; }

  // Writes MORVEL.DAT: records 1 to 85, the given ones set.
  void writeEntries(const std::vector<std::pair<int, Entry>>& entries) {
    std::vector<uint8_t> data(85 * 123, 0);
    for (const auto& [record, e] : entries) {
      uint8_t* r = &data[size_t(record - 1) * 123];
      put(r, 20, e.name);
      put(r + 21, 70, e.file);
      put(r + 92, 30, e.parameter);
    }
    std::ofstream(prog() / "MORVEL.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  }

  // Runs MV0192.EXE with the launcher's number and the script; returns the
  // exit status (-1 for a signal or a run past the time limit). The drive D:
  // is the session folder. `env` is one more NAME=value, which wins.
  int run(const std::string& word, const std::string& script, const std::string& env = "") {
    // A script of another name each time: the same script on the same image
    // would play its next run section.
    std::string name = "script" + std::to_string(runs_++) + ".txt";
    std::ofstream(dir / name) << script;
    support::ProcessRequest request;
    request.argv = {(prog() / "MV0192.EXE").string(), word};
    request.workDir = dir.string();
    request.env = {{"MORVEL_HOST", "headless"},
                   {"MORVEL_SCRIPT", name},
                   {"MORVEL_PC_IMAGE", image().string()},
                   {"MORVEL_PC", "drive.D=" + dir.string()},
                   {"COMSPEC", "D:\\PROG\\COMMAND.COM"}};
    if (const size_t eq = env.find('='); eq != std::string::npos)
      request.env.emplace_back(env.substr(0, eq), env.substr(eq + 1));
    const support::ProcessResult result = support::runProcess(request);
    std::ofstream(dir / "out.txt", std::ios::binary) << result.out;
    std::ofstream(dir / "err.txt", std::ios::binary)
        << result.err << (result.timedOut ? "\n(killed at the time limit)\n" : "");
    return result.status;
  }

  std::string output() const { return read(dir / "out.txt"); }
  std::vector<uint8_t> memory() const {
    std::string all = read(image());
    return std::vector<uint8_t>(all.begin() + std::min<size_t>(4096, all.size()), all.end());
  }
  uint16_t word(uint32_t linear) const {
    auto m = memory();
    return uint16_t(m[linear] | m[linear + 1] << 8);
  }
  // The counted string at a far pointer stored at `linear`.
  std::string stringAt(uint32_t pointer) const {
    auto m = memory();
    uint32_t at = (uint32_t(word(pointer + 2)) << 4) + word(pointer);
    return std::string(reinterpret_cast<const char*>(&m[at + 1]), m[at]);
  }
  // The DOS current drive and its directory, as the image keeps them.
  std::string currentDirectory() const {
    std::string all = read(image());
    platform::ImageHeader h;
    std::memcpy(&h, all.data(), sizeof h);
    const char* d = h.currentDir[h.dosCurrentDrive % 26];
    return std::string(1, char('A' + h.dosCurrentDrive)) + ":\\" +
           std::string(d, strnlen(d, platform::kDosPathSize));
  }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path dir;

 private:
  int runs_ = 0;
  static int& counter() {
    static int n = 0;
    return n;
  }
  static void put(uint8_t* at, size_t capacity, const std::string& s) {
    size_t n = std::min(capacity, s.size());
    at[0] = uint8_t(n);
    std::memcpy(at + 1, s.data(), n);
  }
};

}  // namespace session
