#include "launcher/options.h"

#include <vector>

namespace launcher {

const char* const kVersion = MORVEL_VERSION;

const char* const kUsage =
    "Usage: morvel [options]\n"
    "       morvel [--home DIR] [--raw] entries export [FILE]\n"
    "       morvel [--home DIR] [--raw] [--empty] entries import FILE\n"
    "\n"
    "Runs the Morvel menu and the programs chosen in it, until Exit.\n"
    "\n"
    "Options:\n"
    "  --home DIR     the program directory (else $MORVEL_HOME, else the installed one)\n"
    "  --mono         grey-scale display\n"
    "  --assume-vga   take the adapter to be a VGA without asking\n"
    "  --dry-run      run the menu once and show what the chosen entry would run\n"
    "  --empty        let entries import read a file with no entry (all become empty)\n"
    "  --raw          entries export and import in the data file's own bytes\n"
    "                 (code page 437), not UTF-8\n"
    "  -h, --help     this text\n"
    "  --version      the version\n"
    "\n"
    "entries export writes the 84 menu entries as UTF-8 text (to standard\n"
    "output without FILE); entries import reads such a text into MORVEL.DAT,\n"
    "keeping the old file as MORVEL.BAK, and says how many entries changed.\n"
    "\n"
    "Environment: MORVEL_HOME, MORVEL_PC (power-on options of the PC),\n"
    "MORVEL_HOST (sdl or headless), MORVEL_SCRIPT (an input script),\n"
    "MORVEL_CONSOLE (as --console; default: window without a terminal).\n";

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      options.command = Options::Command::Help;
      return true;
    } else if (a == "--version") {
      options.command = Options::Command::Version;
      return true;
    } else if (a == "--mono") {
      options.mono = true;
    } else if (a == "--assume-vga") {
      options.assumeVga = true;
    } else if (a == "--dry-run") {
      options.dryRun = true;
    } else if (a == "--console" || a.rfind("--console=", 0) == 0) {
      if (a == "--console") {
        if (i + 1 >= argc) {
          error = "--console needs window, terminal or none";
          return false;
        }
        options.console = argv[++i];
      } else {
        options.console = a.substr(10);
      }
      if (options.console != "window" && options.console != "terminal" &&
          options.console != "none") {
        error = "--console needs window, terminal or none, not \"" + options.console + "\"";
        return false;
      }
    } else if (a == "--empty") {
      options.allowEmpty = true;
    } else if (a == "--raw") {
      options.raw = true;
    } else if (a == "--home" || a.rfind("--home=", 0) == 0) {
      if (a == "--home") {
        if (i + 1 >= argc) {
          error = "--home needs a folder";
          return false;
        }
        options.home = argv[++i];
      } else {
        options.home = a.substr(7);
      }
      if (options.home.empty()) {
        error = "--home needs a folder";
        return false;
      }
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      error = "unknown option " + a;
      return false;
    } else {
      words.push_back(a);
    }
  }
  if (words.empty()) {
    if (options.allowEmpty || options.raw) {
      error = std::string(options.raw ? "--raw" : "--empty") + " goes with an entries command";
      return false;
    }
    return true;
  }
  if (words[0] != "entries") {
    error = "unknown command " + words[0];
    return false;
  }
  if (words.size() >= 2 && words[1] == "export" && words.size() <= 3) {
    if (options.allowEmpty) {
      error = "--empty goes with entries import";
      return false;
    }
    options.command = Options::Command::Export;
    if (words.size() == 3 && words[2] != "-") options.file = words[2];
    return true;
  }
  if (words.size() == 3 && words[1] == "import") {
    options.command = Options::Command::Import;
    options.file = words[2];
    return true;
  }
  error = "use \"entries export [FILE]\" or \"entries import FILE\"";
  return false;
}

}  // namespace launcher
