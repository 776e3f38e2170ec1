#include "launcher/program_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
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

// The whole file under `path`; with `follow` false only a regular file that
// is no link, so that a planted link is taken for a damaged copy.
bool readAll(const std::string& path, std::string& bytes, bool follow = true) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW));
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bytes.clear();
  char buffer[65536];
  while (ok) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes.append(buffer, size_t(n));
  }
  close(fd);
  return ok;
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

// The copy as it lies, not where a link leads: any write, rename or chmod
// since the copy was made changes it (the change time cannot be set back).
std::string copyStampOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
         std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
}

std::map<std::string, std::string> readStamps(const std::string& user) {
  std::map<std::string, std::string> stamps;
  std::string text;
  if (!readAll(user + "/" + kStampName, text, false)) return stamps;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t blank = line.find(' ');
    if (blank != std::string::npos) stamps[line.substr(0, blank)] = line.substr(blank + 1);
  }
  return stamps;
}

// A name of its own beside `to` for the new file: this process's id, so that
// a later start knows a leftover from a file another start is writing.
std::string newFileName(const std::string& to) {
  static std::random_device random;
  char tail[48];
  std::snprintf(tail, sizeof tail, ".new-%d-%08x", int(getpid()), unsigned(random()));
  return to + tail;
}

// Writes `bytes` as `to` through a new file made exclusively (never a
// name that is there, never through a link) and one rename, so that a
// running menu program or a failed copy never sees half a file.
bool writeThenRename(const std::string& to, const std::string& bytes, mode_t mode,
                     std::string& error) {
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = newFileName(to);
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = "cannot write " + temporary + ": " + strerror(errno);
    return false;
  }
  const char* p = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  while (ok && left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) {
      p += n;
      left -= size_t(n);
    }
  }
  if (ok) ok = fchmod(fd, mode) == 0;
  int e = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    error = "cannot write " + temporary + ": " + strerror(e);
    unlink(temporary.c_str());
    return false;
  }
  if (rename(temporary.c_str(), to.c_str()) != 0) {
    error = "cannot replace " + to + ": " + strerror(errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

// `installed` with the user's Settings bytes carried in, when both have the record.
void carrySettings(std::string& bytes, const std::optional<std::vector<uint8_t>>& settings) {
  if (!settings) return;
  std::optional<size_t> at = settingsOffset(bytes);
  if (at) std::memcpy(&bytes[*at], settings->data(), kSettingsBytes);
}

// Copies `from` over `to`.
bool replaceWithCopy(const std::string& from, const std::string& to, std::string& error,
                     const std::optional<std::vector<uint8_t>>& settings) {
  std::string bytes;
  if (!readAll(from, bytes)) {
    error = "cannot read " + from;
    return false;
  }
  carrySettings(bytes, settings);
  struct stat st {};
  stat(from.c_str(), &st);
  return writeThenRename(to, bytes, (st.st_mode & 0777) | S_IWUSR, error);
}

// New files a start or a settings write left when it was killed: the old
// fixed names, and those of processes that are gone.
void removeLeftovers(const std::string& user) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(user, ec)) {
    std::string name = e.path().filename().string();
    size_t at = name.rfind(".new");
    if (at == std::string::npos || at == 0) continue;
    std::string owner = name.substr(at + 4);
    bool leftover = owner.empty();
    if (!leftover && owner[0] == '-') {
      char* end = nullptr;
      long pid = std::strtol(owner.c_str() + 1, &end, 10);
      leftover = pid > 0 && *end == '-' && kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    }
    if (leftover) unlink(e.path().c_str());
  }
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

namespace {

// Whether the user's copy holds what the installed file does (with the
// user's Settings carried in for the executable); a link is no copy.
bool copyMatches(const std::string& from, const std::string& to,
                 const std::optional<std::vector<uint8_t>>& settings) {
  std::string installed, copy;
  if (!readAll(to, copy, false) || !readAll(from, installed)) return false;
  carrySettings(installed, settings);
  return installed == copy;
}

}  // namespace

bool refreshUserCopy(const std::string& installed, const std::string& user, std::string& error) {
  std::error_code ec;
  fs::create_directories(user, ec);
  if (ec || !isWritableDir(user)) {
    error = "cannot make the per-user program directory " + user +
            (ec ? ": " + ec.message() : std::string());
    return false;
  }
  removeLeftovers(user);
  // Each line: the installed file's size and time, then the copy's own stamp.
  std::map<std::string, std::string> stamps = readStamps(user);
  bool changed = false;
  for (const char* name : kProgramFiles) {
    std::string from = installed + "/" + name, to = user + "/" + name;
    if (optionalFile(name) && !isFile(from)) continue;
    std::string expected = stampOf(from) + " / " + copyStampOf(to);
    if (stamps[name] == expected) continue;
    // The user's options live in their executable: keep them across an upgrade.
    std::optional<std::vector<uint8_t>> settings;
    std::string bytes;
    if (std::string(name) == "MV0192.EXE" && readAll(to, bytes, false)) {
      std::optional<size_t> at = settingsOffset(bytes);
      if (at)
        settings.emplace(bytes.begin() + long(*at), bytes.begin() + long(*at + kSettingsBytes));
    }
    if (!copyMatches(from, to, settings) && !replaceWithCopy(from, to, error, settings)) {
      return false;
    }
    stamps[name] = stampOf(from) + " / " + copyStampOf(to);
    changed = true;
  }
  std::string data = installed + "/MORVEL.DAT";
  if (isFile(data) && !isFile(user + "/MORVEL.DAT") &&
      !replaceWithCopy(data, user + "/MORVEL.DAT", error, std::nullopt)) {
    return false;
  }
  if (changed) {
    std::ostringstream out;
    for (const auto& [name, stamp] : stamps) out << name << ' ' << stamp << '\n';
    if (!writeThenRename(user + "/" + kStampName, out.str(), 0644, error)) return false;
  }
  return true;
}

}  // namespace launcher
