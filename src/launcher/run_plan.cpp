/*
 * Works out what the host has to start for a program chosen in the menu, without starting it.
 * planRun maps the DOS current directory and the program path to host files through the PC image,
 * then picks a kind of run: a shell, a batch file, a host program, or a DOS program inside DOSBox,
 * which planDos prepares. Each step that fails ends in a refused plan with a DOS error code and a
 * message for the user. What the host offers comes in as HostTools, gathered beforehand by
 * findHostTools, and describePlan turns a finished plan into a line of text.
 */
#include "launcher/run_plan.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "launcher/command_tail.h"
#include "launcher/dos_media.h"
#include "launcher/dos_runner.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_fs.h"
#include "platform/host/select/boot.h"

namespace launcher {
namespace {

using platform::DosFileSystem;
using platform::DosPath;
namespace dosError = platform::dosError;

// Sets no kind, so a refusal rests on the default kind of a new RunPlan; describePlan prints the
// problem under Kind::Refused.
RunPlan refused(uint16_t error, std::string problem) {
  RunPlan p;
  p.error = error;
  p.problem = std::move(problem);
  return p;
}

// The comparison respects case, so the callers' tests for ".COM" and ".BAT" need DOS names in
// upper case. A string shorter than the tail never matches.
bool endsWith(const std::string& s, const char* tail) {
  std::string t = tail;
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Folders usually carry the execute bit too, hence the test for a regular file. Links are
// followed, so a link to a program counts.
bool isExecutable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The first bytes tell a DOS program from a host one.
std::string magic(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  char bytes[4] = {};
  in.read(bytes, sizeof bytes);
  // Keeps only the bytes really read: a shorter file gives a shorter string and one that cannot be
  // opened an empty string, which matches no signature.
  return std::string(bytes, size_t(in.gcount()));
}

}  // namespace

// An MZ or ZM signature decides at once, whatever the name. A .COM file has no signature to look
// for, so its name makes it a DOS program, unless it starts as ELF or a script and is also
// executable: a "#!" file TOOL.COM with the execute bit runs on the host, without it in DOSBox.
// Other files without the signature are host programs.
bool isDosProgram(const std::string& dosName, const std::string& hostPath) {
  std::string m = magic(hostPath);
  if (m.rfind("MZ", 0) == 0 || m.rfind("ZM", 0) == 0) return true;
  // The literal is split after \x7F because E is a hexadecimal digit and would otherwise be read
  // as part of the escape.
  bool hostFormat = m.rfind(
                        "\x7F"
                        "ELF",
                        0) == 0 ||
                    m.rfind("#!", 0) == 0;
  return endsWith(dosName, ".COM") && !(hostFormat && isExecutable(hostPath));
}

namespace {

// A DOS path of the PC to a host file; `problem` says why not.
struct Mapped {
  uint16_t error = 0;
  std::string host;
  std::string name;  // the DOS name of the last component
  std::string problem;
};

Mapped mapFile(const DosFileSystem& fs, const platform::DosCwd& cwd, const std::string& dosPath) {
  Mapped m;
  DosPath full;
  // Relative paths are resolved against cwd here; what follows works with the full path.
  m.error = fs.expand(dosPath, cwd, full);
  if (m.error != 0) {
    m.problem = "\"" + dosPath + "\" is not a DOS path the PC knows";
    return m;
  }
  if (!fs.driveMapped(full.drive)) {
    m.error = dosError::kPathNotFound;
    m.problem = "drive " + std::string(1, char('A' + full.drive)) + ": of " + full.str() +
                " is not mapped to a host folder";
    return m;
  }
  platform::HostLookup found = fs.lookup(full);
  m.name = full.parts.empty() ? "" : full.parts.back();
  // Where the file would be, as the DOS path spells it: what was looked for.
  std::string wanted = fs.driveRoot(full.drive);
  // The separator is left out when the root already ends in a slash, so a drive mapped to "/"
  // gives "/GAMES" and not "//GAMES".
  for (const std::string& part : full.parts) wanted += (wanted.back() == '/' ? "" : "/") + part;
  // A refused permission is tested before the other results, as a folder that cannot be read would
  // otherwise be reported as a missing file.
  if (found.error == dosError::kAccessDenied || found.denied) {
    m.error = dosError::kAccessDenied;
    m.problem = "permission denied: " + found.hostParent + " may not be read to find " + full.str();
  } else if (found.error != 0) {
    m.error = found.error;
    m.problem = "the folder of " + full.str() + " does not exist: looked for " + wanted +
                " in any case of its letters";
  } else if (!found.exists) {
    m.error = dosError::kFileNotFound;
    m.problem =
        full.str() + " does not exist: looked for " + found.host + " in any case of its letters";
  } else if (found.isDirectory) {
    m.error = dosError::kAccessDenied;
    m.problem = full.str() + " is a folder, not a program";
  }
  m.host = found.host;
  return m;
}

// The host folder of the DOS current directory the menu left.
Mapped currentFolder(const DosFileSystem& fs, platform::ImageHeader& header) {
  Mapped m;
  // The drive number comes from the image's header, so its range is checked before it is used: 0
  // to 25 stand for A to Z.
  if (header.dosCurrentDrive >= 26 || !fs.driveMapped(header.dosCurrentDrive)) {
    m.error = dosError::kPathNotFound;
    m.problem = "the PC's current drive is not mapped to a host folder";
    return m;
  }
  DosPath dir;
  platform::DosCwd cwd{header.dosCurrentDrive, header.currentDir};
  if (fs.expand(".", cwd, dir) != 0) {
    m.error = dosError::kPathNotFound;
    m.problem = "the PC's current directory is not a DOS path";
    return m;
  }
  platform::HostLookup found = fs.lookup(dir);
  if (found.error != 0 || !found.exists || !found.isDirectory) {
    m.error = dosError::kPathNotFound;
    m.problem = "the current directory " + dir.str() + " does not exist on the host";
    return m;
  }
  m.host = found.host;
  return m;
}

// Quotes for a POSIX shell. Words of harmless characters stay bare for easy reading; an empty word
// becomes '' so that it still counts as an argument. Inside single quotes nothing can be escaped,
// so a quote closes the string, adds \' and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  if (!s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                        "0123456789_-./=:,+@%") == std::string::npos) {
    return s;
  }
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A DOSBox configuration beside the program: NAME.CONF for NAME.EXE, else
// dosbox.conf, in any case of the letters; empty when there is none.
std::string dosboxConfig(const std::string& folder, const std::string& dosName) {
  // A name without a dot is its own stem, as substr then takes the whole string.
  const std::string stem = dosName.substr(0, dosName.rfind('.'));
  std::string found[2];
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return {};
  // The host's file names are case-sensitive, so the folder is read through and compared without
  // case instead of trying one spelling. Slot 0 holds the program's own configuration and slot 1
  // the general one; keeping them apart lets the first win whatever order readdir gives.
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    for (int i = 0; i < 2; ++i) {
      const std::string wanted = i == 0 ? stem + ".CONF" : "DOSBOX.CONF";
      if (found[i].empty() && strcasecmp(name.c_str(), wanted.c_str()) == 0) {
        struct stat st {};
        if (stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
          found[i] = folder + "/" + name;
        }
      }
    }
  }
  closedir(dir);
  return found[0].empty() ? found[1] : found[0];
}

// The program's folder is C: inside DOSBox and the program runs there by its
// DOS name. RUN.COM starts it, so that DOSBox's command line, which would
// take ">" or "|" in the tail for its own, never sees the tail.
RunPlan planDos(const Mapped& program, const std::string& tail, const HostTools& tools,
                const platform::ImageHeader& header, RunPlan plan) {
  // The refusals come before plan is filled in, and each returns a fresh RunPlan, so nothing of a
  // half-built plan gets out.
  if (tools.dosbox.empty()) {
    return refused(dosError::kInvalidFormat,
                   program.name + " is a DOS program, and dosbox is not installed to run it");
  }
  if (!tools.display) {
    return refused(dosError::kInvalidFormat,
                   program.name +
                       " is a DOS program: DOSBox needs a display (DISPLAY or "
                       "WAYLAND_DISPLAY), or the Linux console");
  }
  std::string folder = program.host.substr(0, program.host.rfind('/'));
  // A program directly under the root, "/GAME.EXE", leaves an empty string before its last slash.
  if (folder.empty()) folder = "/";
  for (const std::string& f : {folder, tools.dosRunnerFolder}) {
    // Both folders are put between double quotes in a MOUNT command below, and a quote in the name
    // would end the argument early.
    if (f.find('"') != std::string::npos) {
      return refused(dosError::kPathNotFound, "dosbox cannot mount the folder " + f);
    }
  }
  // As COMMAND.COM passes it: after a blank, as DOS programs expect.
  const std::string dosTail = tail.empty() || tail[0] == ' ' ? tail : " " + tail;
  // The added blank counts: a tail of 125 characters without a leading blank becomes 126 and
  // passes, one of 126 becomes 127 and is refused.
  if (dosTail.size() > 126) {
    return refused(dosError::kInvalidFormat, "the command tail of " + program.name +
                                                 " is longer than the 126 characters DOS passes");
  }
  const std::string runner(1, kDosRunnerDrive);
  plan.kind = RunPlan::Kind::Dos;
  // The folder is mounted as C:, so the program lies in the root of that drive whatever its path
  // in the PC was.
  plan.dosProgram = "C:\\" + program.name;
  plan.dosTail = dosTail;
  plan.argv = {tools.dosbox};
  std::string config = dosboxConfig(folder, program.name);
  if (!config.empty()) plan.argv.insert(plan.argv.end(), {"-conf", config});
  // The user sees the program, not the machinery: no command echoed, the
  // mounts' reports to NUL, the screen cleared before the program starts.
  plan.argv.insert(plan.argv.end(), {"-c", "@ECHO OFF", "-c", "MOUNT C \"" + folder + "\" >NUL"});
  // The program's CD and diskette images, unless its own configuration
  // says what DOSBox mounts.
  if (config.empty()) {
    for (const std::string& mount : mountCommands(findDosMedia(folder))) {
      plan.argv.insert(plan.argv.end(), {"-c", mount + " >NUL"});
    }
  }
  // The order matters: the runner's drive must be mounted before RUN.COM is called from it, and C:
  // made current first so that the program starts in its own folder. EXIT closes DOSBox once the
  // program has ended.
  plan.argv.insert(plan.argv.end(),
                   {"-c", "MOUNT " + runner + " \"" + tools.dosRunnerFolder + "\" >NUL", "-c",
                    "C:", "-c", "CLS", "-c", runner + ":\\RUN.COM", "-c", "EXIT"});
  // DOSBox's window (SDL 1.2) where the menu's was.
  if (header.windowPlaced == 1 && header.windowFullscreen == 0) {
    plan.environment.push_back("SDL_VIDEO_WINDOW_POS=" + std::to_string(header.windowX) + "," +
                               std::to_string(header.windowY));
  }
  return plan;
}

}  // namespace

// Empty and relative entries of the path are skipped, so the current folder is never searched and
// the result is an absolute name, or empty when nothing is found. The loop condition includes the
// end of the string, but i moves one past it after the last entry, which ends the loop.
std::string findOnPath(const std::string& name, const std::string& path) {
  size_t i = 0;
  while (i <= path.size()) {
    size_t end = path.find(':', i);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(i, end - i);
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/" + name;
      if (isExecutable(candidate)) return candidate;
    }
    i = end + 1;
  }
  return {};
}

// A folder the user cannot write to counts as a system folder, and so does one that does not
// exist, since access fails for it. The list is needed for root, who may write nearly anywhere.
bool isSystemFolder(const std::string& folder) {
  if (access(folder.c_str(), W_OK) != 0) return true;
  for (const char* tree : {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/opt",
                           "/etc", "/boot", "/snap", "/var/lib"}) {
    const size_t n = std::strlen(tree);
    // The character after the match must be a slash or the end, so "/usr/bin" matches "/usr" and
    // "/usr2" does not.
    if (folder.compare(0, n, tree) == 0 && (folder.size() == n || folder[n] == '/')) return true;
  }
  return folder == "/";
}

HostTools findHostTools() {
  HostTools t;
  char here[PATH_MAX];
  const char* home = std::getenv("HOME");
  // Where the launcher was started is preferred, then HOME. If neither serves, startFolder stays
  // empty and planRun keeps the menu's folder.
  if (getcwd(here, sizeof here) != nullptr && !isSystemFolder(here)) {
    t.startFolder = here;
  } else if (home != nullptr && home[0] == '/') {
    t.startFolder = home;
  }
  const char* shell = std::getenv("SHELL");
  // A SHELL that is relative, missing or not executable gives way to /bin/sh, so shell is never
  // empty.
  t.shell = shell != nullptr && shell[0] == '/' && isExecutable(shell) ? shell : "/bin/sh";
  const char* path = std::getenv("PATH");
  t.dosbox = findOnPath("dosbox", path != nullptr ? path : "/usr/bin:/bin");
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  // SDL_VIDEODRIVER set: the user chose where DOSBox draws.
  t.display = set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER") ||
              platform::virtualConsoleWithDrm(STDIN_FILENO);
  return t;
}

RunPlan planRun(platform::PcImage& image, const std::string& programPath,
                const std::string& commandTail, const HostTools& tools) {
  // Checks run from the request to the folder to the program, and the first failure decides the
  // error code. The program must exist even when it is COMMAND.COM, whose name is tested only
  // after the mapping.
  if (programPath.empty()) return refused(dosError::kFileNotFound, "the request names no program");
  DosFileSystem fs(image);
  platform::ImageHeader& header = image.header();
  Mapped folder = currentFolder(fs, header);
  if (folder.error != 0) return refused(folder.error, folder.problem);
  platform::DosCwd cwd{header.dosCurrentDrive, header.currentDir};
  Mapped program = mapFile(fs, cwd, programPath);
  if (program.error != 0) return refused(program.error, program.problem);

  RunPlan plan;
  // The menu's folder is the default; the batch and host branches replace it with workFolder,
  // while the shell and DOS branches keep it.
  plan.cwd = folder.host;
  // A Linux program or script from a system folder runs where the user
  // works, not in /usr/bin; DOS programs and the user's own keep the folder
  // the menu made current.
  const std::string workFolder =
      !tools.startFolder.empty() && isSystemFolder(folder.host) ? tools.startFolder : folder.host;
  // Judged by the name alone, in whichever folder it lies. The file itself is not run: its tail is
  // parsed and the host does what it asks for.
  if (program.name == "COMMAND.COM") {
    ProcessorCall call = parseProcessorTail(commandTail);
    if (call.kind == ProcessorCall::Kind::Nothing) {
      plan.kind = RunPlan::Kind::Nothing;
      return plan;
    }
    if (call.kind == ProcessorCall::Kind::Interactive) {
      // Through Morvel's own COMMAND.COM, in whose shell EXIT returns as exit does.
      plan.kind = RunPlan::Kind::Shell;
      plan.argv = tools.commandProcessor.empty()
                      ? std::vector<std::string>{tools.shell}
                      : std::vector<std::string>{"/bin/sh", tools.commandProcessor};
      return plan;
    }
    Mapped batch = mapFile(fs, cwd, call.file);
    if (batch.error != 0) return refused(batch.error, batch.problem);
    if (endsWith(batch.name, ".BAT")) {
      plan.kind = RunPlan::Kind::Batch;
      plan.cwd = workFolder;
      // The shell is given the file as an argument, so the batch file needs no execute bit.
      plan.argv = {"/bin/sh", batch.host};
      plan.argv.insert(plan.argv.end(), call.args.begin(), call.args.end());
      return plan;
    }
    // From here the file named in the tail takes the place of COMMAND.COM and is judged like a
    // program chosen directly.
    program = batch;
    if (isDosProgram(program.name, program.host)) {
      std::string tail;
      // planDos takes one string, so the arguments are joined again with single blanks: "/A" and
      // "FILE.TXT" become "/A FILE.TXT".
      for (const std::string& a : call.args) tail += (tail.empty() ? "" : " ") + a;
      return planDos(program, tail, tools, header, plan);
    }
    plan.kind = RunPlan::Kind::Host;
    plan.cwd = workFolder;
    plan.argv = {program.host};
    plan.argv.insert(plan.argv.end(), call.args.begin(), call.args.end());
    return plan;
  }
  if (isDosProgram(program.name, program.host)) {
    // A DOS program gets its tail unsplit, since it parses the text itself; a host program below
    // needs separate arguments.
    return planDos(program, commandTail, tools, header, plan);
  }
  plan.kind = RunPlan::Kind::Host;
  plan.cwd = workFolder;
  plan.argv = {program.host};
  std::vector<std::string> args = splitCommandTail(commandTail);
  plan.argv.insert(plan.argv.end(), args.begin(), args.end());
  return plan;
}

// The line is written as a shell command with the folder change first. Settings in
// plan.environment, such as the window position, are not shown.
std::string describePlan(const RunPlan& plan) {
  switch (plan.kind) {
    case RunPlan::Kind::Refused:
      return "nothing: " + plan.problem;
    case RunPlan::Kind::Nothing:
      return "nothing (the command processor was given nothing to do)";
    default:
      break;
  }
  std::string s = "cd " + quoted(plan.cwd) + " &&";
  for (const std::string& a : plan.argv) s += " " + quoted(a);
  // What RUN.COM starts inside DOSBox, which its command line does not show.
  if (plan.kind == RunPlan::Kind::Dos) s += "  # in DOSBox: " + plan.dosProgram + plan.dosTail;
  return s;
}

}  // namespace launcher
