#include "platform/dos/dos_fs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <tuple>

#include "platform/dos/dos_errors.h"

namespace platform {
namespace {

// DOS keeps paths well below this; anything longer is not a path it could name.
constexpr size_t kMaxDosPath = 260;

char upper(char c) {
  // toupper is undefined for negative values other than EOF, which bytes above 127 become where
  // char is signed, hence the cast.
  return char(std::toupper(static_cast<unsigned char>(c)));
}

std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::string join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

// The 8.3 form of a name: 8 characters of name and 3 of extension, blank
// padded, "*" filling the rest of its field with "?". False when the text
// does not fit.
bool fcbForm(std::string_view s, char out[11]) {
  // Without a dot, substr(0, npos) takes the whole text as the name and the extension stays empty.
  size_t dot = s.find('.');
  std::string_view base = s.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
  if (ext.find('.') != std::string_view::npos) return false;
  auto fill = [](std::string_view field, char* to, size_t width) {
    size_t n = 0;
    for (char c : field) {
      if (n == width) return false;
      // A star ends its field and whatever follows it there is ignored: "A*B" becomes "A" and
      // seven "?".
      if (c == '*') {
        while (n < width) to[n++] = '?';
        return true;
      }
      to[n++] = upper(c);
    }
    while (n < width) to[n++] = ' ';
    return true;
  };
  return fill(base, out, 8) && fill(ext, out + 8, 3);
}

bool globMatch(std::string_view p, std::string_view n) {
  if (p.empty()) return n.empty();
  if (p[0] == '*') {
    // The star tries every length from nothing up to the whole rest, so k runs to n.size()
    // inclusive.
    for (size_t k = 0; k <= n.size(); ++k) {
      if (globMatch(p.substr(1), n.substr(k))) return true;
    }
    return false;
  }
  if (n.empty()) return false;
  if (p[0] != '?' && upper(p[0]) != upper(n[0])) return false;
  return globMatch(p.substr(1), n.substr(1));
}

}  // namespace

void applyComponents(std::string_view text, std::vector<std::string>& parts) {
  size_t i = 0;
  // The bound is inclusive, yet a trailing slash or an empty text only yields an empty component,
  // which is skipped; i then passes size() and the loop ends.
  while (i <= text.size()) {
    size_t end = text.find_first_of("\\/", i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view c = text.substr(i, end - i);
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!c.empty() && c != ".") {
      parts.push_back(upperCase(c));
    }
    i = end + 1;
  }
}

std::string DosPath::str() const {
  std::string s = std::string(1, char('A' + drive)) + ":\\";
  return s + dirForm();
}

std::string DosPath::dirForm() const {
  std::string s;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) s += '\\';
    s += parts[i];
  }
  return s;
}

DosFileSystem::DosFileSystem(const PcConfig& config) {
  for (int d = 0; d < 26; ++d) roots_[d] = config.driveRoot[d];
}

DosFileSystem::DosFileSystem(const PcImage& image) {
  for (int d = 0; d < 26; ++d) roots_[d] = image.driveRoot(d);
}

const std::string& DosFileSystem::driveRoot(uint8_t drive) const {
  // The result is a reference, so an out-of-range drive needs an empty string that outlives the
  // call.
  static const std::string none;
  return drive < 26 ? roots_[drive] : none;
}

uint16_t DosFileSystem::expand(std::string_view path, const DosCwd& cwd, DosPath& out) const {
  out = DosPath{};
  uint8_t drive = cwd.drive;
  if (path.size() >= 2 && path[1] == ':') {
    char letter = upper(path[0]);
    if (letter < 'A' || letter > 'Z') return dosError::kPathNotFound;
    drive = uint8_t(letter - 'A');
    path.remove_prefix(2);
  }
  // Letters give 0 to 25 at most, so only a bad cwd.drive can fail here.
  if (drive >= 26) return dosError::kInvalidDrive;
  out.drive = drive;
  // A path without a leading slash starts from the current directory of its own drive, even after
  // a drive letter. With "USR\BIN" current on C:, "C:..\LIB" drops BIN, adds LIB and becomes
  // C:\USR\LIB.
  if (path.empty() || (path[0] != '\\' && path[0] != '/')) {
    if (cwd.dirs != nullptr) {
      const char* dir = cwd.dirs[drive];
      // strnlen keeps the read inside the entry even if no terminator is found there.
      applyComponents(std::string_view(dir, strnlen(dir, kDosPathSize)), out.parts);
    }
  }
  applyComponents(path, out.parts);
  // Measured after ".." is resolved, so only the final path counts; out is already filled when
  // this fails.
  if (out.str().size() > kMaxDosPath) return dosError::kPathNotFound;
  return 0;
}

std::string DosFileSystem::findEntry(const std::string& hostDir, const std::string& name) {
  struct stat st {};
  // An exact spelling needs no folder scan. lstat does not follow links, so a dangling link still
  // counts as present.
  if (lstat(join(hostDir, name).c_str(), &st) == 0) return name;
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) return {};
  bool wantsAlias = name.size() > 4 && equalsIgnoreCase(name.substr(name.size() - 4), ".EXE");
  // This must view name itself: name.substr would give a temporary string that dies at the end of
  // the statement.
  std::string_view base = wantsAlias ? std::string_view(name).substr(0, name.size() - 4) : "";
  std::string match, alias;
  std::vector<std::string> aliasCandidates;
  while (dirent* e = readdir(dir)) {
    std::string entry = e->d_name;
    if (equalsIgnoreCase(entry, name)) {
      // readdir has no fixed order, so the smallest spelling is kept: of "Foo" and "foo", FOO
      // stands for "Foo" on every run.
      if (match.empty() || entry < match) match = entry;
    } else if (wantsAlias && entry.find('.') == std::string::npos &&
               equalsIgnoreCase(entry, base)) {
      aliasCandidates.push_back(entry);
    }
  }
  closedir(dir);
  if (!match.empty()) return match;
  std::sort(aliasCandidates.begin(), aliasCandidates.end());
  // An exact-case base name wins over another spelling.
  auto exact = std::find(aliasCandidates.begin(), aliasCandidates.end(), std::string(base));
  // Moves the exact spelling to the front and keeps the others sorted behind it, as they are still
  // tried if it is not executable.
  if (exact != aliasCandidates.end()) std::rotate(aliasCandidates.begin(), exact, exact + 1);
  for (const std::string& c : aliasCandidates) {
    if (isExecutableFile(join(hostDir, c))) return c;
  }
  return {};
}

HostLookup DosFileSystem::lookup(const DosPath& path) const {
  HostLookup r;
  struct stat st {};
  if (!driveMapped(path.drive) || stat(roots_[path.drive].c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode)) {
    r.error = dosError::kPathNotFound;
    return r;
  }
  std::string cur = roots_[path.drive];
  // A path with no components is the drive's root, so these values are the answer when the loop
  // does not run.
  r.host = r.hostParent = cur;
  r.exists = r.isDirectory = true;
  for (size_t k = 0; k < path.parts.size(); ++k) {
    bool last = k + 1 == path.parts.size();
    std::string name = findEntry(cur, path.parts[k]);
    std::string next = join(cur, name.empty() ? path.parts[k] : name);
    if (last) {
      r.hostParent = cur;
      r.host = next;
      r.exists = !name.empty();
      r.denied = !r.exists && folderDenied(cur);
      r.isDirectory = r.exists && stat(next.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      break;
    }
    // A folder on the way that may not be read or entered denies access.
    bool found = !name.empty() && stat(next.c_str(), &st) == 0;
    // errno still belongs to the stat above only when findEntry gave a name; an empty name has no
    // errno of its own, so the folder is probed instead. Put no other call between the two lines.
    int err = found ? 0 : name.empty() ? (folderDenied(cur) ? EACCES : 0) : errno;
    if (!found || !S_ISDIR(st.st_mode)) {
      r = HostLookup{};
      r.error = dosErrorFromErrno(err) == dosError::kAccessDenied ? dosError::kAccessDenied
                                                                  : dosError::kPathNotFound;
      r.hostParent = cur;
      return r;
    }
    cur = next;
  }
  return r;
}

std::string DosFileSystem::toDos(std::string_view hostPath) const {
  int best = -1;
  size_t bestLength = 0;
  for (int d = 0; d < 26; ++d) {
    const std::string& root = roots_[d];
    if (root.empty()) continue;
    // The root "/" already ends in the slash that the other branch looks for after the prefix.
    // That slash test keeps /home/u from claiming /home/user.
    bool inside = root == "/"
                      ? !hostPath.empty() && hostPath[0] == '/'
                      : hostPath.substr(0, root.size()) == root &&
                            (hostPath.size() == root.size() || hostPath[root.size()] == '/');
    // The strict comparison leaves equal roots to the lower drive letter. With C: at /home/u and
    // D: at /home/u/src, /home/u/src/a.c becomes D:\A.C.
    if (inside && (best < 0 || root.size() > bestLength)) {
      best = d;
      bestLength = root.size();
    }
  }
  if (best < 0) return {};
  DosPath p;
  p.drive = uint8_t(best);
  std::string_view rest = hostPath.substr(roots_[best] == "/" ? 0 : bestLength);
  size_t i = 0;
  while (i < rest.size()) {
    size_t end = rest.find('/', i);
    if (end == std::string_view::npos) end = rest.size();
    if (end > i) p.parts.push_back(upperCase(rest.substr(i, end - i)));
    i = end + 1;
  }
  return p.str();
}

std::vector<DosDirEntry> DosFileSystem::list(const std::string& hostDir) {
  return listMatching(hostDir, nullptr);
}

std::vector<DosDirEntry> DosFileSystem::list(const std::string& hostDir, std::string_view pattern) {
  return listMatching(hostDir, &pattern);
}

// A null pattern takes everything. One host file can yield two items: an executable "foo" is
// listed as FOO and as FOO.EXE, and each name is matched against the pattern separately.
std::vector<DosDirEntry> DosFileSystem::listMatching(const std::string& hostDir,
                                                     const std::string_view* pattern) {
  struct Item {
    DosDirEntry entry;
    bool alias;
  };
  std::vector<Item> items;
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) return {};
  while (dirent* e = readdir(dir)) {
    std::string host = e->d_name;
    if (host == "." || host == "..") continue;
    // The name decides before the entry is looked at: a search for one name
    // in a folder of thousands reads the folder once and stats one file.
    std::string name = upperCase(host);
    bool mayAlias = host.find('.') == std::string::npos;
    bool wantEntry = !pattern || matchPattern(*pattern, name);
    bool wantAlias = mayAlias && (!pattern || matchPattern(*pattern, name + ".EXE"));
    if (!wantEntry && !wantAlias) continue;
    std::string full = join(hostDir, host);
    struct stat st {};
    // stat describes a link's target; if that fails, lstat describes the link itself, so dangling
    // links stay listed. An entry that vanished since readdir fails both and is dropped.
    if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;
    DosDirEntry d;
    d.hostName = host;
    d.name = std::move(name);
    bool isDir = S_ISDIR(st.st_mode);
    d.attr = isDir ? dosAttr::kDirectory : dosAttr::kArchive;
    if ((st.st_mode & S_IWUSR) == 0) d.attr |= dosAttr::kReadOnly;
    if (host[0] == '.') d.attr |= dosAttr::kHidden;
    // The DOS size field has 32 bits, so a 5 GiB file reports 0xFFFFFFFF instead of a wrapped
    // value.
    d.size = isDir ? 0 : st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(st.st_size);
    packDosTime(int64_t(st.st_mtime), d.time, d.date);
    bool executable = S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
    // The plain entry is copied before the suffix is added to the same d below.
    if (wantEntry) items.push_back({d, false});
    if (executable && wantAlias) {
      d.name += ".EXE";
      items.push_back({d, true});
    }
  }
  closedir(dir);
  // One entry a DOS name: a real entry before an alias, then the host name
  // that is already upper case, then the first in order.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    auto key = [](const Item& i) {
      return std::make_tuple(i.entry.name, i.alias, i.entry.hostName != upperCase(i.entry.hostName),
                             i.entry.hostName);
    };
    return key(a) < key(b);
  });
  std::vector<DosDirEntry> out;
  for (const Item& i : items) {
    // Sorting put equal names side by side with the preferred one first, so comparing with the
    // last kept entry is enough.
    if (out.empty() || out.back().name != i.entry.name) out.push_back(i.entry);
  }
  return out;
}

bool DosFileSystem::folderDenied(const std::string& hostDir) {
  DIR* dir = opendir(hostDir.c_str());
  if (dir != nullptr) {
    closedir(dir);
    return false;
  }
  // errno comes straight from the failed opendir. A folder that does not exist gives false.
  return errno == EACCES || errno == EPERM;
}

bool DosFileSystem::matchPattern(std::string_view pattern, std::string_view name) {
  char p[11], n[11];
  // A name holding * or ? skips the 8.3 comparison, since fcbForm would expand its star as if it
  // were a pattern.
  if (fcbForm(pattern, p) && name.find_first_of("*?") == std::string_view::npos &&
      fcbForm(name, n)) {
    for (int i = 0; i < 11; ++i) {
      // "?" also matches the padding blanks, so "A?.C" takes "A.C".
      if (p[i] != '?' && p[i] != n[i]) return false;
    }
    return true;
  }
  // Here the dot is an ordinary character: "*.*" fails on LONGFILENAME, and the retry below with
  // "*" takes it.
  if (globMatch(pattern, name)) return true;
  // "X.*" also takes a long name without an extension.
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         globMatch(pattern.substr(0, pattern.size() - 2), name);
}

void packDosTime(int64_t unixTime, uint16_t& time, uint16_t& date) {
  std::time_t t = std::time_t(unixTime);
  std::tm tm{};
  // tm_year counts from 1900 and DOS dates begin in 1980, so earlier or unconvertible times become
  // midnight on 1 January 1980.
  if (localtime_r(&t, &tm) == nullptr || tm.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;
    return;
  }
  // The year has seven bits, ending at 1980 + 127 = 2107; later times are held at its last moment,
  // 23:59:58 on 31 December.
  if (tm.tm_year > 207) {
    time = uint16_t((23 << 11) | (59 << 5) | 29);
    date = uint16_t((127 << 9) | (12 << 5) | 31);
    return;
  }
  // Seconds are halved to fit five bits, so an odd second is lost. 10:30:44 on 15 March 2024 packs
  // to time 0x53D6 and date 0x586F.
  time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  date = uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

int64_t unpackDosTime(uint16_t time, uint16_t date) {
  std::tm tm{};
  tm.tm_year = 80 + (date >> 9);
  // Fields are not checked, and mktime carries out-of-range ones over: a date of 0 means month -1
  // and day 0, which lands on 30 November 1979.
  tm.tm_mon = ((date >> 5) & 15) - 1;
  tm.tm_mday = date & 31;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 63;
  tm.tm_sec = (time & 31) * 2;
  // -1 lets mktime work out whether daylight saving time applied.
  tm.tm_isdst = -1;
  return int64_t(std::mktime(&tm));
}

}  // namespace platform
