// morvel: the user's command. Finds the program directory, then runs the
// session, or exports and imports the menu entries.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "common/printable.h"
#include "launcher/bounded_file.h"
#include "launcher/entry_commands.h"
#include "launcher/entry_store.h"
#include "launcher/entry_text.h"
#include "launcher/first_run.h"
#include "launcher/options.h"
#include "launcher/program_dir.h"
#include "launcher/session.h"

namespace {

int fail(const std::string& message, int status = 1) {
  std::fprintf(stderr, "morvel: %s\n", message.c_str());
  return status;
}

std::string selfExecutable() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

// The program directory to work in: the per-user copy when the found one is
// not writable, since the data file and the settings must be.
bool programDirectory(const launcher::Options& o, std::string& dir, std::string& installed,
                      std::string& error) {
  std::error_code ec;
  dir = std::filesystem::absolute(launcher::locateProgramDir(o.home, selfExecutable()), ec)
            .lexically_normal()
            .string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!launcher::checkProgramDir(dir, error)) return false;
  if (launcher::isWritableDir(dir)) return true;
  std::string user = launcher::userDataDir();
  if (!launcher::refreshUserCopy(dir, user, error)) return false;
  installed = dir;
  dir = user;
  return launcher::checkProgramDir(dir, error);
}

int exportEntries(const std::string& dir, const std::string& file, launcher::TextForm form) {
  data::EntryTable table;
  std::string error;
  if (!launcher::readEntryFile(dir, table, error)) return fail(error);
  std::string text = launcher::exportEntries(table, form);
  if (file.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : fail("cannot write the entries");
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) return fail("cannot write " + file);
  return 0;
}

// 84 lines of at most about 150 characters: a real entries text is far
// below this, and a device or a runaway file is not read until memory ends.
constexpr size_t kImportLimit = 64 * 1024;

int importEntries(const std::string& dir, const launcher::Options& o) {
  std::string text, error;
  if (launcher::readBoundedFile(o.file, kImportLimit, "an entries text", text, error) !=
      launcher::FileRead::Read) {
    return fail(error);
  }
  data::EntryTable table{};
  // The old file gives the shell's record and the characters behind the lengths;
  // a missing or damaged one is replaced, what is no data file at all is not.
  launcher::FileRead old;
  if (!launcher::readEntryFile(dir, table, error, &old) && old == launcher::FileRead::Refused) {
    return fail(error);
  }
  launcher::ImportCount count;
  if (!launcher::importEntries(
          text, table, error, o.raw ? launcher::TextForm::Raw : launcher::TextForm::Utf8, &count)) {
    return fail(o.file + ", " + error);
  }
  if (count.lines == 0 && !o.allowEmpty) {
    return fail(o.file +
                " holds no entry line, and importing it would empty all 84 entries; "
                "give --empty to do so");
  }
  if (!launcher::saveEntryFile(dir, table, error)) return fail(error);
  std::printf("morvel: %d of 84 entries changed (%d entry lines read)\n", count.changed,
              count.lines);
  return 0;
}

// The absolute name of `path`, so that every start finds the same file
// whatever folder it runs in.
std::string absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

// --record FILE or MORVEL_RECORD: the launcher creates the file (never an
// existing one) and every start of the menu and every console adds its
// section to it.
bool startRecording(const std::string& option, std::string& error) {
  const char* variable = std::getenv("MORVEL_RECORD");
  std::string file = !option.empty() ? option : variable ? variable : "";
  if (file.empty()) return true;
  file = absolute(file);
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = errno == EEXIST ? "the recording " + file +
                                  " exists already: give the name of a new file (an existing one "
                                  "is never overwritten)"
                            : "cannot create the recording " + file + ": " + std::strerror(errno);
    return false;
  }
  close(fd);
  setenv("MORVEL_RECORD", file.c_str(), 1);
  setenv("MORVEL_RECORD_SESSION", file.c_str(), 1);
  return true;
}

// --replay FILE: the recording as the input script, in the window unless
// MORVEL_HOST says otherwise; its console sections need the console window.
bool startReplay(const std::string& file, std::string& console, std::string& error) {
  if (file.empty()) return true;
  std::ifstream in(file);
  if (!in) {
    error = "cannot read the recording " + file + ": " + std::strerror(errno);
    return false;
  }
  for (std::string line; std::getline(in, line);) {
    if (line == "# console" && console.empty()) console = "window";
  }
  setenv("MORVEL_SCRIPT", absolute(file).c_str(), 1);
  setenv("MORVEL_HOST", "sdl", 0);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  launcher::Options o;
  std::string error;
  if (!launcher::parseOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "morvel: %s\n%s", error.c_str(), launcher::kUsage);
    return 2;
  }
  switch (o.command) {
    case launcher::Options::Command::Help:
      std::fputs(launcher::kUsage, stdout);
      return 0;
    case launcher::Options::Command::Version:
      std::printf("morvel %s\n%s", launcher::kVersion, launcher::kVersionNote);
      return 0;
    default:
      break;
  }
  std::string dir, installed;
  if (!programDirectory(o, dir, installed, error)) return fail(error);
  if (o.command == launcher::Options::Command::Export) {
    return exportEntries(dir, o.file, o.raw ? launcher::TextForm::Raw : launcher::TextForm::Utf8);
  }
  if (o.command == launcher::Options::Command::Import) return importEntries(dir, o);
  if (o.command == launcher::Options::Command::Add) return launcher::addEntryCommand(dir, o);
  if (o.command == launcher::Options::Command::Scan) return launcher::scanEntriesCommand(dir, o);

  const char* pc = std::getenv("MORVEL_PC");
  platform::PcConfig drives;
  if (!platform::parsePcConfig(pc != nullptr ? pc : "", drives, error)) {
    return fail(printable(error, 400));
  }
  launcher::EntryFileStart start;
  if (!launcher::ensureEntryFile(dir, drives, error, start)) return fail(error);
  std::string note = launcher::describe(start, dir);
  if (!note.empty()) std::fprintf(stderr, "morvel: %s\n", note.c_str());
  if (!startReplay(o.replay, o.console, error)) return fail(error);
  if (!startRecording(o.record, error)) return fail(error);
  // The option wins over the variable; a bad value of either is refused.
  const char* consoleVariable = std::getenv("MORVEL_CONSOLE");
  std::string consoleText = !o.console.empty() ? o.console : consoleVariable ? consoleVariable : "";
  launcher::console::ConsoleMode console;
  if (!launcher::console::parseConsoleMode(consoleText, console)) {
    return fail("MORVEL_CONSOLE must be window, terminal or none, not \"" + consoleText + "\"", 2);
  }
  launcher::SessionSettings s;
  s.console = console;
  s.programDir = dir;
  s.installedDir = installed;
  s.pcOptions = pc != nullptr ? pc : "";
  s.mono = o.mono;
  s.assumeVga = o.assumeVga;
  s.dryRun = o.dryRun;
  return launcher::runSession(s);
}
