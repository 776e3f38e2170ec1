/*
 * Turns programs of the host into menu entries, each with a name in code page 437, a DOS path and
 * a parameter text. Single files, folders and desktop entries take separate ways, but each gets
 * its path from dosPathOf, which refuses what DOS could not find again. Refusals travel as text,
 * in an error string for one program or in passedOver for a scan, so one bad file does not end a
 * scan. placeProposals then fills the free records of the table in the order in which the
 * proposals were found.
 */
#include "launcher/entry_scan.h"

#include <dirent.h>
#include <glib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "common/code_page.h"
#include "launcher/dos_media.h"
#include "launcher/run_plan.h"

namespace launcher {
namespace {

// What the entry's fields hold; the File Name field of the entry form
// edits 57 characters, so a longer path could not be edited.
constexpr size_t kNameRoom = 20;
// A name longer than its room is cut, but a path or parameter beyond its room is refused, since a
// shortened one would mean something else.
constexpr size_t kProgramRoom = 57;
constexpr size_t kParameterRoom = 30;
// Bounds of a scan, so that a loop of links or a whole disk ends.
constexpr int kDepth = 6;
constexpr size_t kFolderEntries = 20000;

// The cast is needed because toupper is undefined for a negative char, which bytes from 0x80 up
// can be.
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// GAME.EXE gives GAME. A name whose only dot comes first is kept whole, so the stem of a non-empty
// name is not empty.
std::string stemOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The result keeps the dot and is upper case: game.Exe gives .EXE.
std::string extensionOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : upper(name.substr(dot));
}

std::string baseName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // Without a slash, npos + 1 wraps round to 0 and the whole text is returned; the root folder
  // gives an empty name.
  return p.substr(p.rfind('/') + 1);
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // The slash of a file directly under the root is kept, so that its folder is not an empty
  // string.
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool isRegular(const std::string& path) {
  // stat follows links, so a link counts as what it points to and a broken one fails.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isHostExecutable(const std::string& path) {
  if (!isRegular(path) || access(path.c_str(), X_OK) != 0) return false;
  std::ifstream in(path, std::ios::binary);
  char bytes[4] = {};
  in.read(bytes, sizeof bytes);
  // Only the bytes really read are compared, so a file shorter than four bytes is handled too.
  const std::string m(bytes, size_t(in.gcount()));
  // The literal is in two pieces because E is a hexadecimal digit and would otherwise be read as
  // part of the \x7F escape.
  return m == "\x7F"
              "ELF" ||
         m.rfind("#!", 0) == 0;
}

bool isDosProgramFile(const std::string& name, const std::string& path) {
  const std::string ext = extensionOf(name);
  // A batch file is plain text with nothing to check inside, so its extension is enough; the other
  // two are also examined by isDosProgram.
  if (ext == ".BAT") return isRegular(path);
  return (ext == ".EXE" || ext == ".COM") && isRegular(path) && isDosProgram(upper(name), path);
}

// The names in a folder, sorted; at most kFolderEntries of them.
std::vector<std::string> folderNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  // A folder that cannot be opened looks the same to the callers as an empty one.
  if (d == nullptr) return names;
  while (const dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    // The limit applies before the sort, so in a larger folder the order of readdir decides which
    // names are kept.
    if (names.size() >= kFolderEntries) break;
    names.emplace_back(e->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// A name for the menu: UTF-8 made code page 437, cut to the room.
bool menuText(const std::string& utf8, size_t room, std::string& out, std::string& problem) {
  if (!cp437::fromUtf8(utf8, out, problem)) return false;
  // Code page 437 has one byte a character, so cutting bytes cuts whole characters. If the cut
  // leaves a blank at the end, it goes as well: 20 characters ending in one blank become 19. The
  // result can be empty, which a caller has to check.
  if (out.size() > room) out.resize(room);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return true;
}

// The DOS path that names `host`, checked by looking it up again, so that
// a name DOS would see otherwise (blanks, another file of the same name in
// other letter cases, a folder outside the drives) is refused.
bool dosPathOf(const platform::DosFileSystem& fs, const std::string& host, std::string& dos,
               std::string& error) {
  for (unsigned char c : host) {
    if (c >= 0x80 || c == ' ' || c < 0x20) {
      error = host + ": a DOS path cannot hold its blanks or characters beyond ASCII";
      return false;
    }
  }
  dos = fs.toDos(host);
  if (dos.empty()) {
    error = host + " is on no drive of the PC";
    return false;
  }
  platform::DosPath path;
  platform::DosCwd cwd{};
  // The way back must give exactly the same host path. This catches the case where two host names
  // fall together in DOS and the lookup finds the other one.
  if (fs.expand(dos, cwd, path) != 0 || fs.lookup(path).host != host) {
    error = host + " is not what DOS finds as " + dos;
    return false;
  }
  // An extensionless host program is found as NAME.EXE as well; the bare name is shorter.
  if (dos.size() > kProgramRoom) {
    error = host + ": its DOS path " + dos + " has " + std::to_string(dos.size()) +
            " characters; an entry holds " + std::to_string(kProgramRoom);
    return false;
  }
  return true;
}

// The arguments as one command tail: blanks between, double quotes around
// an argument with blanks, as the launcher splits it again.
bool commandTail(const std::vector<std::string>& args, std::string& tail, std::string& error) {
  std::string utf8;
  for (const std::string& a : args) {
    // The quotes put round an argument with blanks have no escape for a quote inside. An argument
    // with a quote but no blank passes as it is.
    if (a.find('"') != std::string::npos && a.find(' ') != std::string::npos) {
      error = "the parameter " + a + " holds both a blank and a double quote";
      return false;
    }
    // An empty argument is quoted as well, or it would vanish from the tail: -f, my file and an
    // empty one become -f "my file" "".
    const bool quote = a.empty() || a.find(' ') != std::string::npos;
    utf8 += (utf8.empty() ? "" : " ") + (quote ? "\"" + a + "\"" : a);
  }
  std::string problem;
  if (!cp437::fromUtf8(utf8, tail, problem)) {
    error = "the parameters: " + problem;
    return false;
  }
  // Measured after conversion, with the added quotes and blanks counted: "my file" takes 9 of the
  // 30 characters.
  if (tail.size() > kParameterRoom) {
    error = "the parameters \"" + utf8 + "\" have " + std::to_string(tail.size()) +
            " characters; an entry holds " + std::to_string(kParameterRoom);
    return false;
  }
  return true;
}

bool startsWithAny(const std::string& s, std::initializer_list<const char*> heads) {
  for (const char* h : heads) {
    if (s.rfind(h, 0) == 0) return true;
  }
  return false;
}

bool endsWithAny(const std::string& s, std::initializer_list<const char*> tails) {
  for (const char* t : tails) {
    const size_t n = std::strlen(t);
    // The name must be longer than the tail, so a program called just INST or DRV is not taken for
    // a helper by this test.
    if (s.size() > n && s.compare(s.size() - n, n, t) == 0) return true;
  }
  return false;
}

// Installers, set-up and sound configuration, extenders, drivers and tools
// that come with a program but are not the program.
bool isHelperProgram(const std::string& stem) {
  // The comparison is exact, so stems have to come in upper case.
  static const std::set<std::string> kNames = {
      "README", "READ",    "HELP",     "DOS4GW",   "DOS32A", "PMODEW",   "CWSDPMI",
      "UNIVBE", "MOUSE",   "CTMOUSE",  "LOADFIX",  "UNZIP",  "PKUNZIP",  "ARJ",
      "LHA",    "CATALOG", "ORDER",    "REGISTER", "VENDOR", "DEINSTAL", "UNINSTAL",
      "CONFIG", "SOUND",   "IPXSETUP", "SERSETUP"};
  return kNames.count(stem) != 0 ||
         startsWithAny(stem, {"INSTALL", "SETUP", "UNINST", "DEINST", "SETSOUND", "SETBLAST",
                              "SNDSET", "CONFIG"}) ||
         endsWithAny(stem, {"SETUP", "CFG", "INST", "DRV"});
}

// The letters and digits of a folder name, as an 8.3 name holds them.
std::string shortStem(const std::string& folder) {
  // Example: "My Game 2 Gold" becomes MYGAME2GOLD and is cut to MYGAME2G.
  std::string s;
  for (char c : upper(folder)) {
    if (std::isalnum(static_cast<unsigned char>(c))) s += c;
  }
  return s.substr(0, 8);
}

// The one DOS program folder entry for `dir`, whose program files are `programs`.
bool proposeDosFolder(const std::string& dir, const std::vector<std::string>& programs,
                      const platform::DosFileSystem& fs, Proposal& out, std::string& error) {
  std::vector<std::string> names;
  std::map<std::string, std::string> hostName;
  for (const std::string& p : programs) {
    names.push_back(upper(p));
    // Leads from the upper-case name back to the spelling on the host. Of two names that differ
    // only in letter case the later one stays, and dosPathOf then checks that DOS finds that very
    // file.
    hostName[upper(p)] = p;
  }
  const std::string folder = baseName(dir);
  const std::string chosen = chooseStartProgram(folder, names);
  if (chosen.empty()) {
    error = dir + ": no program to start among " + std::to_string(programs.size());
    return false;
  }
  const std::string host = dir + "/" + hostName[chosen];
  Proposal p;
  std::string problem;
  if (!dosPathOf(fs, host, p.program, error)) return false;
  // The folder usually names a program better than its 8.3 file name. The program's stem steps in
  // when the folder name cannot be written in the code page or is empty.
  if (!menuText(folder, kNameRoom, p.name, problem) || p.name.empty()) {
    if (!menuText(titleCase(stemOf(hostName[chosen])), kNameRoom, p.name, problem)) {
      error = dir + ": " + problem;
      return false;
    }
  }
  p.from = host;
  // Tells the user that a choice was made, for example "GAME.EXE of 3 programs".
  if (programs.size() > 1) {
    p.note = chosen + " of " + std::to_string(programs.size()) + " programs";
  }
  const std::string media = describeMedia(findDosMedia(dir));
  if (!media.empty()) p.note += (p.note.empty() ? "" : "; ") + media;
  out = p;
  return true;
}

void scanDosFolders(const std::string& dir, int depth, const platform::DosFileSystem& fs,
                    ScanResult& result) {
  std::vector<std::string> programs, folders;
  for (const std::string& name : folderNames(dir)) {
    const std::string path = dir + "/" + name;
    // lstat does not follow links, so a linked folder is not entered and cannot lead the scan in a
    // circle. A linked program file still counts, because isDosProgramFile uses stat.
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      folders.push_back(path);
    } else if (isDosProgramFile(name, path)) {
      programs.push_back(name);
    }
  }
  if (!programs.empty()) {
    Proposal p;
    std::string error;
    if (proposeDosFolder(dir, programs, fs, p, error)) {
      result.found.push_back(p);
    } else {
      result.passedOver.push_back(error);
    }
    return;  // a program's own folders are its own
  }
  // The scanned folder has depth 0, so folders down to depth 6 are read. A caller that passes
  // kDepth gets the one folder without those below it.
  if (depth >= kDepth) return;
  for (const std::string& f : folders) scanDosFolders(f, depth + 1, fs, result);
}

// Exec without its field codes (%f, %U, %i, ...), %% standing for %, split
// as the desktop does (quoting as a shell's double quotes).
bool execArguments(const std::string& exec, std::vector<std::string>& args, std::string& error) {
  // Example: viewer --zoom=50%% %U is reduced to viewer --zoom=50% before it is split. A single %
  // at the very end is dropped.
  std::string line;
  for (size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] != '%') {
      line += exec[i];
    } else if (i + 1 < exec.size() && exec[i + 1] == '%') {
      line += '%';
      ++i;
    } else {
      ++i;  // a field code: the files or addresses it stands for are none here
    }
  }
  gint argc = 0;
  gchar** argv = nullptr;
  GError* e = nullptr;
  if (!g_shell_parse_argv(line.c_str(), &argc, &argv, &e)) {
    error = "its Exec line cannot be split: " + std::string(e != nullptr ? e->message : "");
    g_clear_error(&e);
    return false;
  }
  for (gint i = 0; i < argc; ++i) args.emplace_back(argv[i]);
  g_strfreev(argv);
  return !args.empty();
}

// A missing key and an empty one both give an empty string.
std::string keyString(GKeyFile* file, const char* key) {
  gchar* value = g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
  std::string s = value != nullptr ? value : "";
  g_free(value);
  return s;
}

// A key that is missing or is not a boolean counts as false.
bool keyTrue(GKeyFile* file, const char* key) {
  return g_key_file_get_boolean(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr) != FALSE;
}

std::vector<std::string> keyList(GKeyFile* file, const char* key) {
  std::vector<std::string> list;
  gchar** values =
      g_key_file_get_string_list(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr, nullptr);
  // Upper case, to match the desktop names that desktopPlacesFromEnvironment collects.
  for (gchar** v = values; v != nullptr && *v != nullptr; ++v) list.push_back(upper(*v));
  g_strfreev(values);
  return list;
}

std::string programOnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  return findOnPath(program, path != nullptr ? path : "/usr/bin:/bin");
}

// With the bool result this makes three outcomes: false with an error, true with No for an entry
// to leave out quietly, and true with Yes and a filled proposal. Callers look at it only after
// true.
enum class Shown { Yes, No };

// A desktop entry as an entry; `shown` No (and no error) for one a menu of
// this desktop leaves out.
bool proposeDesktopFile(const std::string& path, const std::vector<std::string>& extra,
                        const std::vector<std::string>& desktops, const platform::DosFileSystem& fs,
                        Proposal& out, Shown& shown, std::string& error) {
  shown = Shown::No;
  GKeyFile* file = g_key_file_new();
  GError* e = nullptr;
  // Releases the key file on each of the many returns below.
  struct Free {
    GKeyFile* f;
    ~Free() { g_key_file_free(f); }
  } freeFile{file};
  if (!isRegular(path) || !g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, &e)) {
    error = path + ": not a desktop entry" +
            (e != nullptr ? std::string(" (") + e->message + ")" : std::string());
    g_clear_error(&e);
    return false;
  }
  if (keyString(file, "Type") != "Application") return true;
  if (keyTrue(file, "NoDisplay") || keyTrue(file, "Hidden")) return true;
  auto onThisDesktop = [&](const std::vector<std::string>& list) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& d) {
      return std::find(desktops.begin(), desktops.end(), d) != desktops.end();
    });
  };
  const std::vector<std::string> only = keyList(file, "OnlyShowIn");
  // An entry with such a list is shown only if one of the current desktops is in it; a missing
  // list puts no limit on it.
  if (!only.empty() && !onThisDesktop(only)) return true;
  if (onThisDesktop(keyList(file, "NotShowIn"))) return true;
  const std::string tryExec = keyString(file, "TryExec");
  if (!tryExec.empty() && programOnPath(tryExec).empty()) return true;
  // Set after all the tests that hide an entry, so a hidden one with a broken Exec line is not
  // reported, while from here on a fault is an error.
  shown = Shown::Yes;

  std::vector<std::string> args;
  if (!execArguments(keyString(file, "Exec"), args, error)) {
    error = path + ": " + (error.empty() ? "it has no Exec line" : error);
    return false;
  }
  const std::string program = programOnPath(args[0]);
  if (program.empty() || !isRegular(program)) {
    error = path + ": its program " + args[0] + " is not found";
    return false;
  }
  args.erase(args.begin());
  // The entry's own arguments come first, then the user's: an Exec of viewer --new with a.txt
  // added gives the tail --new a.txt.
  args.insert(args.end(), extra.begin(), extra.end());
  Proposal p;
  if (!dosPathOf(fs, program, p.program, error)) return false;
  if (!commandTail(args, p.parameter, error)) {
    error = path + ": " + error;
    return false;
  }
  // The name in the user's language where the code page can write it.
  gchar* local =
      g_key_file_get_locale_string(file, G_KEY_FILE_DESKTOP_GROUP, "Name", nullptr, nullptr);
  std::string problem;
  bool named = local != nullptr && menuText(local, kNameRoom, p.name, problem) && !p.name.empty();
  g_free(local);
  // The plain Name is the second try, for a translated name that the code page cannot write or
  // that is empty; the entry is refused only if this one fails too.
  if (!named && !menuText(keyString(file, "Name"), kNameRoom, p.name, problem)) {
    error = path + ": its name: " + problem;
    return false;
  }
  if (p.name.empty()) {
    error = path + ": it has no name";
    return false;
  }
  p.from = path;
  if (keyTrue(file, "Terminal")) p.note = "a text program";
  out = p;
  return true;
}

void collectDesktopFiles(const std::string& dir, const std::string& prefix, int depth,
                         std::map<std::string, std::string>& byId) {
  for (const std::string& name : folderNames(dir)) {
    const std::string path = dir + "/" + name;
    if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0) {
      // The folders below become part of the key, so tools/viewer.desktop has the key
      // tools-viewer.desktop. emplace keeps an existing key, which is why the folders must be read
      // in order of precedence.
      byId.emplace(prefix + name, path);  // the first place's wins
    } else if (depth < kDepth && isFolder(path)) {
      // isFolder follows links, so the depth limit is what ends a circle of linked folders here.
      collectDesktopFiles(path, prefix + name + "-", depth + 1, byId);
    }
  }
}

std::vector<std::string> splitColons(const char* value, const char* fallback) {
  std::vector<std::string> parts;
  // A variable that is set but empty takes the fallback too.
  std::string s = value != nullptr && *value != '\0' ? value : fallback;
  size_t i = 0;
  while (i <= s.size()) {
    size_t end = s.find(':', i);
    if (end == std::string::npos) end = s.size();
    // Empty parts are dropped, so /a::/b gives two parts and a caller may read the first character
    // of each.
    if (end > i) parts.push_back(s.substr(i, end - i));
    i = end + 1;
  }
  return parts;
}

// The path is compared without regard to letter case, as DOS does, but the parameter exactly. The
// name is not compared, so an entry the user has renamed is still recognised.
bool sameEntry(const data::MenuEntry& e, const Proposal& p) {
  const std::string file(e.fileName.view());
  return strcasecmp(file.c_str(), p.program.c_str()) == 0 &&
         std::string(e.parameter.view()) == p.parameter;
}

}  // namespace

std::string titleCase(const std::string& word) {
  std::string out;
  bool start = true;
  for (char c : word) {
    const auto u = static_cast<unsigned char>(c);
    out += char(start ? std::toupper(u) : std::tolower(u));
    // Only a blank or a hyphen starts a new word: MY-GAME gives My-Game.
    start = c == ' ' || c == '-';
  }
  return out;
}

std::string chooseStartProgram(const std::string& folder, const std::vector<std::string>& names) {
  // A single program is taken even if its name is that of a helper.
  if (names.size() <= 1) return names.empty() ? "" : names[0];
  std::vector<std::string> left;
  for (const std::string& n : names) {
    if (!isHelperProgram(stemOf(n))) left.push_back(n);
  }
  if (left.empty()) left = names;  // the utilities are all there is
  // Makes the choice independent of the order given and settles ties below by name.
  std::sort(left.begin(), left.end());
  if (left.size() == 1) return left[0];
  const std::string like = shortStem(folder);
  for (const std::string& n : left) {
    // A folder "My Game" matches MYGAME.EXE by its short form; MY_GAME matches MY_GAME.EXE by its
    // full name. With both GAME.BAT and GAME.EXE in GAME, the batch file wins because it sorts
    // first.
    if (!like.empty() && (stemOf(n) == like || stemOf(n) == upper(folder))) return n;
  }
  // The order of these words decides before that of the files: GO.BAT is taken ahead of PLAY.EXE.
  for (const char* usual : {"START", "RUN", "GO", "PLAY", "GAME", "MAIN"}) {
    for (const std::string& n : left) {
      if (stemOf(n) == usual) return n;
    }
  }
  // Example: of SETUP.EXE, LEVELS.EXE and VIEW.COM in a folder X1, SETUP is left out as a helper,
  // no name matches above, and LEVELS.EXE is chosen as the first .EXE.
  for (const char* ext : {".EXE", ".COM", ".BAT"}) {
    std::vector<std::string> of;
    for (const std::string& n : left) {
      if (extensionOf(n) == ext) of.push_back(n);
    }
    if (of.size() == 1) return of[0];
    if (!of.empty()) return of[0];  // several alike: the first by name
  }
  return left[0];
}

bool proposeFile(const std::string& hostPath, const std::vector<std::string>& parameters,
                 const platform::DosFileSystem& fs, Proposal& out, std::string& error) {
  // Links and relative parts are resolved first, so that the checks, the DOS path and the name all
  // concern the real file. realpath allocates the result, hence the free below.
  char* real = realpath(hostPath.c_str(), nullptr);
  if (real == nullptr) {
    error = hostPath + ": " + std::strerror(errno);
    return false;
  }
  const std::string path = real;
  std::free(real);
  const std::string name = baseName(path);
  if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0) {
    Shown shown;
    if (!proposeDesktopFile(path, parameters, {}, fs, out, shown, error)) return false;
    if (shown == Shown::Yes) return true;
    error = path + " is not an application a menu shows (Type, NoDisplay, Hidden or TryExec)";
    return false;
  }
  if (isFolder(path)) {
    ScanResult r;
    // Starting at the depth limit keeps the search to this folder, so there is at most one
    // proposal.
    scanDosFolders(path, kDepth, fs, r);
    if (r.found.empty()) {
      error = r.passedOver.empty() ? path + " holds no DOS program" : r.passedOver[0];
      return false;
    }
    out = r.found[0];
    // out is already filled here, so a caller must not use it when the parameters are refused.
    if (!parameters.empty() && !commandTail(parameters, out.parameter, error)) return false;
    return true;
  }
  if (!isRegular(path)) {
    error = path + " is not a file";
    return false;
  }
  const bool dos = isDosProgramFile(name, path);
  if (!dos && !isHostExecutable(path)) {
    error = path + " is neither a program nor a DOS program";
    return false;
  }
  Proposal p;
  std::string problem;
  if (!dosPathOf(fs, path, p.program, error)) return false;
  if (!commandTail(parameters, p.parameter, error)) return false;
  // A DOS program loses its extension, a host program keeps it: EDIT.COM becomes Edit, backup.sh
  // becomes Backup.sh.
  if (!menuText(titleCase(dos ? stemOf(name) : name), kNameRoom, p.name, problem)) {
    error = path + ": its name: " + problem;
    return false;
  }
  p.from = path;
  if (dos) p.note = describeMedia(findDosMedia(folderOf(path)));
  out = p;
  return true;
}

void scanFolder(const std::string& dir, const platform::DosFileSystem& fs, ScanResult& result) {
  char* real = realpath(dir.c_str(), nullptr);
  if (real == nullptr || !isFolder(real)) {
    result.passedOver.push_back(dir + ": " +
                                (real == nullptr ? std::strerror(errno) : "not a folder"));
    // real may be null here, which free accepts.
    std::free(real);
    return;
  }
  const std::string top = real;
  std::free(real);
  for (const std::string& name : folderNames(top)) {
    const std::string path = top + "/" + name;
    // DOS programs are left to scanDosFolders below, or they would be proposed twice. Files of
    // other kinds are skipped without a report.
    if (!isHostExecutable(path) || isDosProgramFile(name, path)) continue;
    Proposal p;
    std::string error;
    // The file is resolved again there, so two links to one program give the same proposal twice;
    // placeProposals sorts out the second.
    if (proposeFile(path, {}, fs, p, error)) {
      result.found.push_back(p);
    } else {
      result.passedOver.push_back(error);
    }
  }
  scanDosFolders(top, 0, fs, result);
}

DesktopPlaces desktopPlacesFromEnvironment() {
  DesktopPlaces places;
  const char* home = std::getenv("HOME");
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // Only absolute paths are taken; with a relative or unset value the folder under HOME is used
  // instead.
  if (dataHome != nullptr && dataHome[0] == '/') {
    places.folders.push_back(std::string(dataHome) + "/applications");
  } else if (home != nullptr && home[0] == '/') {
    places.folders.push_back(std::string(home) + "/.local/share/applications");
  }
  for (const std::string& d :
       splitColons(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share")) {
    if (d[0] == '/') places.folders.push_back(d + "/applications");
  }
  for (const std::string& d : splitColons(std::getenv("XDG_CURRENT_DESKTOP"), "")) {
    places.desktops.push_back(upper(d));
  }
  return places;
}

void scanDesktop(const DesktopPlaces& places, const platform::DosFileSystem& fs,
                 ScanResult& result) {
  std::map<std::string, std::string> byId;
  for (const std::string& folder : places.folders) collectDesktopFiles(folder, "", 0, byId);
  std::vector<Proposal> found;
  // The map yields the entries by key, so the result does not depend on how the folders were read.
  for (const auto& [id, path] : byId) {
    Proposal p;
    Shown shown;
    std::string error;
    if (proposeDesktopFile(path, {}, places.desktops, fs, p, shown, error)) {
      if (shown == Shown::Yes) found.push_back(p);
    } else {
      result.passedOver.push_back(error);
    }
  }
  // The sort is stable, so applications whose names differ at most in letter case stay in the
  // order of their keys.
  std::stable_sort(found.begin(), found.end(), [](const Proposal& a, const Proposal& b) {
    return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  result.found.insert(result.found.end(), found.begin(), found.end());
}

Placing placeProposals(data::EntryTable& table, const std::vector<Proposal>& found) {
  Placing out;
  // Moves only forward, since the records behind it are in use. This relies on each proposal
  // having a name: a record with an empty menuName counts as free and would be given out again.
  uint8_t next = 1;
  for (const Proposal& p : found) {
    bool known = false;
    for (uint8_t r = 1; r < data::kShellRecord && !known; ++r) {
      // Proposals placed earlier in this call are already in the table, so this one test finds
      // duplicates among them as well.
      known = !table[r].menuName.empty() && sameEntry(table[r], p);
    }
    if (known) {
      out.known.push_back(p);
      continue;
    }
    while (next < data::kShellRecord && !table[next].menuName.empty()) ++next;
    // The loop goes on when the table is full, so that later proposals are still sorted into known
    // and left out.
    if (next >= data::kShellRecord) {
      out.leftOut.push_back(p);
      continue;
    }
    data::MenuEntry& e = table[next];
    e = data::MenuEntry{};
    e.menuName.assign(p.name);
    e.fileName.assign(p.program);
    e.parameter.assign(p.parameter);
    out.placed.push_back(p);
    out.records.push_back(next);
  }
  return out;
}

bool recordOfSlot(const std::string& menu, const std::string& letter, uint8_t& record,
                  std::string& error) {
  uint8_t firstQuarter;
  // No menu given means Menu One.
  if (menu == "one" || menu.empty()) {
    firstQuarter = 0;
  } else if (menu == "two") {
    firstQuarter = 2;
  } else {
    error = "--menu takes one or two, not \"" + menu + "\"";
    return false;
  }
  // The length is tested first, so letter[0] is read only when there is exactly one character.
  if (letter.size() != 1 || std::tolower(static_cast<unsigned char>(letter[0])) < 'a' ||
      std::tolower(static_cast<unsigned char>(letter[0])) > 'u') {
    error =
        "--letter takes a to u (the upper half) or A to U (the lower half), not \"" + letter + "\"";
    return false;
  }
  const char c = letter[0];
  const bool lower = c >= 'A' && c <= 'U';
  // Quarters 0 and 1 are the halves of Menu One, 2 and 3 those of Menu Two; places count from 1. C
  // in Menu Two is quarter 3, place 3, and b in Menu One is quarter 0, place 2.
  record = data::recordOf(uint8_t(firstQuarter + (lower ? 1 : 0)),
                          uint8_t((lower ? c - 'A' : c - 'a') + 1));
  return true;
}

}  // namespace launcher
