#include "launcher/program_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "common/settings_layout.h"

namespace launcher {

const char* const kProgramFiles[4] = {"MV0192.EXE", "MV0192.OVL", "MORVEL.DOC", "COMMAND.COM"};

namespace {

namespace fs = std::filesystem;

const std::string kSettingsMarker(reinterpret_cast<const char*>(settingsLayout::kMarker),
                                  settingsLayout::kMarkerSize);
constexpr size_t kSettingsBytes = settingsLayout::kOptionCount;
constexpr const char* kStampName = ".installed";

// Only F8 reads the documentation, and the menu says so itself when it cannot.
bool optionalFile(const char* name) {
  return std::strcmp(name, "MORVEL.DOC") == 0;
}

bool isFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string parentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool readAll(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The record's place; only a marker found exactly once is trusted.
std::optional<size_t> settingsOffset(const std::string& bytes) {
  size_t at = bytes.find(kSettingsMarker);
  if (at == std::string::npos || at + kSettingsMarker.size() + kSettingsBytes > bytes.size() ||
      bytes.find(kSettingsMarker, at + 1) != std::string::npos) {
    return std::nullopt;
  }
  return at + kSettingsMarker.size();
}

std::string stampOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

std::map<std::string, std::string> readStamps(const std::string& user) {
  std::map<std::string, std::string> stamps;
  std::ifstream in(user + "/" + kStampName);
  std::string line;
  while (std::getline(in, line)) {
    size_t blank = line.find(' ');
    if (blank != std::string::npos) stamps[line.substr(0, blank)] = line.substr(blank + 1);
  }
  return stamps;
}

// Copies `from` over `to` through a new file and a rename, so that a running
// menu program or a failed copy never leaves half a file.
bool replaceWithCopy(const std::string& from, const std::string& to, std::string& error,
                     const std::optional<std::vector<uint8_t>>& settings) {
  std::string bytes;
  if (!readAll(from, bytes)) {
    error = "cannot read " + from;
    return false;
  }
  if (settings) {
    std::optional<size_t> at = settingsOffset(bytes);
    if (at) std::memcpy(&bytes[*at], settings->data(), kSettingsBytes);
  }
  std::string temporary = to + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out.flush()) {
      error = "cannot write " + temporary;
      unlink(temporary.c_str());
      return false;
    }
  }
  struct stat st {};
  stat(from.c_str(), &st);
  chmod(temporary.c_str(), (st.st_mode & 0777) | S_IWUSR);
  if (rename(temporary.c_str(), to.c_str()) != 0) {
    error = "cannot replace " + to + ": " + strerror(errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string locateProgramDir(const std::string& homeOption, const std::string& selfExe) {
  if (!homeOption.empty()) return homeOption;
  const char* home = std::getenv("MORVEL_HOME");
  if (home != nullptr && home[0] != 0) return home;
  std::string beside = parentOf(selfExe);
  if (isFile(beside + "/MV0192.EXE")) return beside;
  return beside + "/" + MORVEL_HOME_FROM_BIN;
}

bool checkProgramDir(const std::string& dir, std::string& error) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "the program directory " + dir + " does not exist (give one with --home DIR)";
    return false;
  }
  for (const char* name : kProgramFiles) {
    if (!optionalFile(name) && !isFile(dir + "/" + name)) {
      error = "the program directory " + dir + " has no " + name;
      return false;
    }
  }
  stat((dir + "/MV0192.OVL").c_str(), &st);
  if (uint64_t(st.st_size) != resourceFileSize) {
    error = "the resource file " + dir + "/MV0192.OVL has " + std::to_string(st.st_size) +
            " bytes, not " + std::to_string(resourceFileSize);
    return false;
  }
  return true;
}

bool isWritableDir(const std::string& dir) {
  return access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string userDataDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/morvel";
  const char* home = std::getenv("HOME");
  std::string h = home != nullptr && home[0] == '/' ? home : "";
  if (h.empty()) {
    if (passwd* pw = getpwuid(geteuid())) h = pw->pw_dir;
  }
  return h + "/.local/share/morvel";
}

std::optional<std::vector<uint8_t>> readSettingsBytes(const std::string& exe) {
  std::string bytes;
  if (!readAll(exe, bytes)) return std::nullopt;
  std::optional<size_t> at = settingsOffset(bytes);
  if (!at) return std::nullopt;
  return std::vector<uint8_t>(bytes.begin() + long(*at),
                              bytes.begin() + long(*at + kSettingsBytes));
}

bool writeSettingsBytes(const std::string& exe, const std::vector<uint8_t>& settings) {
  std::string error;
  if (settings.size() != kSettingsBytes) return false;
  return replaceWithCopy(exe, exe, error, settings);
}

bool refreshUserCopy(const std::string& installed, const std::string& user, std::string& error) {
  std::error_code ec;
  fs::create_directories(user, ec);
  if (ec || !isWritableDir(user)) {
    error = "cannot make the per-user program directory " + user +
            (ec ? ": " + ec.message() : std::string());
    return false;
  }
  std::map<std::string, std::string> stamps = readStamps(user);
  bool changed = false;
  for (const char* name : kProgramFiles) {
    std::string from = installed + "/" + name, to = user + "/" + name;
    if (optionalFile(name) && !isFile(from)) continue;
    std::string stamp = stampOf(from);
    if (isFile(to) && stamps[name] == stamp) continue;
    // The user's options live in their executable: keep them across an upgrade.
    std::optional<std::vector<uint8_t>> settings;
    if (std::string(name) == "MV0192.EXE" && isFile(to)) settings = readSettingsBytes(to);
    if (!replaceWithCopy(from, to, error, settings)) return false;
    stamps[name] = stamp;
    changed = true;
  }
  std::string data = installed + "/MORVEL.DAT";
  if (isFile(data) && !isFile(user + "/MORVEL.DAT") &&
      !replaceWithCopy(data, user + "/MORVEL.DAT", error, std::nullopt)) {
    return false;
  }
  if (changed) {
    std::ofstream out(user + "/" + kStampName, std::ios::trunc);
    for (const auto& [name, stamp] : stamps) out << name << ' ' << stamp << '\n';
  }
  return true;
}

}  // namespace launcher
