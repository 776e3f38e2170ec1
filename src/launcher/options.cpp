/*
 * Turns the command line into an Options record and holds the version and usage texts. The parser
 * works in two passes over different material: a loop reads the arguments from left to right,
 * storing option values at once and collecting the remaining words, and the code after the loop
 * then decides from those words which command was meant. Options may therefore stand before or
 * after the words "entries export", and whether an option fits the command can be judged only when
 * the loop has ended. With no words the command stays at its default, Session. A false return
 * comes with a message in error, and the Options may by then be partly filled.
 */
#include "launcher/options.h"

#include <vector>

namespace launcher {

// MORVEL_VERSION must expand to a string literal, because kVersionNote joins it to its neighbours
// by literal concatenation; a macro holding a bare number or a variable would not compile there.
const char* const kVersion = MORVEL_VERSION;

const char* const kVersionNote =
    "The menu program MV0192.EXE is version 1.92 of the menu, as its screens\n"
    "say; " MORVEL_VERSION
    " is the version of this package: the launcher, the PC the menu\n"
    "runs on and its front-ends.\n";

// The option names and limits here are typed by hand and must follow parseOptions. The 84 entries
// are two menus of two halves with 21 letters each, a to u and A to U: 2 x 2 x 21.
const char* const kUsage =
    "Usage: morvel [options]\n"
    "       morvel [--home DIR] [--raw] entries export [FILE]\n"
    "       morvel [--home DIR] [--raw] [--empty] entries import FILE\n"
    "       morvel [--home DIR] entries add [--menu one|two] [--letter X] [--replace]\n"
    "              PROGRAM [PARAMETERS...]\n"
    "       morvel [--home DIR] entries scan [--desktop] [--write] [FOLDER...]\n"
    "\n"
    "Runs the Morvel menu and the programs chosen in it, until Exit.\n"
    "\n"
    "Options:\n"
    "  --home DIR     the program directory (else $MORVEL_HOME, else the installed one)\n"
    "  --mono         grey-scale display\n"
    "  --assume-vga   take the adapter to be a VGA without asking\n"
    "  --dry-run      run the menu once and show what the chosen entry would run\n"
    "  --console MODE where chosen programs run: window (a console window of\n"
    "                 its own), terminal or none (the launcher's own streams)\n"
    "  --record FILE  record the session into FILE, a new file (a script that\n"
    "                 replays it and checks every screen: attach it to a report)\n"
    "  --replay FILE  play a recording in the window, in real time\n"
    "  --empty        let entries import read a file with no entry (all become empty)\n"
    "  --raw          entries export and import in the data file's own bytes\n"
    "                 (code page 437), not UTF-8\n"
    "  -h, --help     this text\n"
    "  --version      the version\n"
    "\n"
    "entries export writes the 84 menu entries as UTF-8 text (to standard\n"
    "output without FILE); entries import reads such a text into MORVEL.DAT,\n"
    "keeping the old file as MORVEL.BAK, and says how many entries changed.\n"
    "entries add puts one program (a Linux program or script, a DOS program, a\n"
    "folder holding one, a .desktop file) into the first free entry, or the\n"
    "one --menu and --letter name (a to u upper half, A to U lower half).\n"
    "entries scan shows, as an entries text, what the folders (their programs,\n"
    "a DOS program folder each) and with --desktop the desktop's applications\n"
    "would give the free entries; --write puts them into MORVEL.DAT.\n"
    "\n"
    "Environment:\n"
    "  MORVEL_HOME      the program directory, as --home\n"
    "  MORVEL_HOST      the menu's front-end: sdl (a window), terminal or headless\n"
    "  MORVEL_GRAPHICS  the terminal's pictures: sixel, kitty, iterm2 or symbols\n"
    "  MORVEL_CONSOLE   as --console\n"
    "  MORVEL_SCRIPT    an input script (headless, or the window in real time)\n"
    "  MORVEL_PC        power-on options of the PC (adapter=, display=, mouse=,\n"
    "                   disks=, drive.X=/folder), comma-separated\n"
    "  MORVEL_PC_IMAGE  the PC's memory shared by the menu and the launcher\n"
    "  MORVEL_MOUSE     capture: the window captures the mouse on a click\n"
    "  MORVEL_RECORD    as --record\n";

// Stops at the first error, so one message is reported per call. Fields that were set before the
// error keep their values, and callers should not use options after a false return.
bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  std::vector<std::string> words;
  // Takes the value of an option given as "--name VALUE" or "--name=VALUE".
  auto value = [&](int& i, const std::string& a, const char* name, std::string& out) {
    // The caller must have matched the argument with isOption under the same name, since the
    // second form is cut by length without looking at the text again.
    const std::string n = name;
    if (a == n) {
      // An option standing last has no value to take; reading on would pass the end of the
      // arguments.
      if (i + 1 >= argc) return false;
      // Advancing the loop's own index keeps the value from being read again as a word or an
      // option. The value is taken as it is, even if it begins with a dash.
      out = argv[++i];
      return true;
    }
    // The extra 1 skips the equals sign: for "--menu=two" the name has 6 characters, so the text
    // from position 7 on, "two", is the value.
    out = a.substr(n.size() + 1);
    return true;
  };
  // Matches the bare name or the name with an equals sign, so that a longer word such as "--menus"
  // is not taken for "--menu" and ends as an unknown option.
  auto isOption = [](const std::string& a, const char* name) {
    const std::string n = name;
    return a == n || a.rfind(n + "=", 0) == 0;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // After entries add PROGRAM, everything is the program's parameters.
    if (words.size() >= 3 && words[0] == "entries" && words[1] == "add") {
      // This test comes before the option tests so that a parameter such as --help or --raw
      // reaches the program. It also means that morvel's own options for entries add have to stand
      // before PROGRAM.
      words.push_back(a);
      continue;
    }
    // Lets a name that begins with a dash through: "entries scan -- -old" gives the folder "-old".
    // Before the two command words are there, "--" is refused as an unknown option.
    if (a == "--" && words.size() >= 2 && words[0] == "entries") {
      words.insert(words.end(), argv + i + 1, argv + argc);
      break;
    }
    if (isOption(a, "--menu") || isOption(a, "--letter")) {
      const bool menu = a.rfind("--menu", 0) == 0;
      if (!value(i, a, menu ? "--menu" : "--letter", menu ? options.menu : options.letter)) {
        error = menu ? "--menu needs one or two" : "--letter needs a letter, a to u or A to U";
        return false;
      }
      continue;
    }
    if (a == "--replace" || a == "--desktop" || a == "--write") {
      (a == "--replace"   ? options.replace
       : a == "--desktop" ? options.desktop
                          : options.write) = true;
      continue;
    }
    // Help and version return at once, so later arguments are not examined and the checks after
    // the loop do not run. An error in an earlier argument is still reported first.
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
      // The mode is checked here, so a wrong one is reported before anything starts. An empty
      // value, as in "--console=", is refused too, because an empty console field means that the
      // option was not given.
      if (options.console != "window" && options.console != "terminal" &&
          options.console != "none") {
        error = "--console needs window, terminal or none, not \"" + options.console + "\"";
        return false;
      }
    } else if (isOption(a, "--record") || isOption(a, "--replay")) {
      const bool record = a.rfind("--record", 0) == 0;
      std::string& file = record ? options.record : options.replay;
      // An empty name is refused as well as a missing one, since an empty record or replay field
      // stands for no such option.
      if (!value(i, a, record ? "--record" : "--replay", file) || file.empty()) {
        error = std::string(record ? "--record" : "--replay") + " needs a file";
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
  // No words means a session. The options that belong to an entries command are refused here
  // rather than silently ignored.
  if (words.empty()) {
    if (!options.menu.empty() || !options.letter.empty() || options.replace || options.desktop ||
        options.write) {
      error = "--menu, --letter, --replace, --desktop and --write go with an entries command";
      return false;
    }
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
  // Two or three words: the file is optional. With a fourth word the command is not recognised and
  // falls through to the message at the end.
  if (words.size() >= 2 && words[1] == "export" && words.size() <= 3) {
    if (options.allowEmpty) {
      error = "--empty goes with entries import";
      return false;
    }
    options.command = Options::Command::Export;
    // Leaving file empty is what selects standard output, so "-" is not stored.
    if (words.size() == 3 && words[2] != "-") options.file = words[2];
    return true;
  }
  if (words.size() == 3 && words[1] == "import") {
    options.command = Options::Command::Import;
    options.file = words[2];
    return true;
  }
  // An add needs a program, so it counts as one only from the third word on; paths then holds at
  // least the program. A scan may come without folders, which is checked below.
  const bool add = words.size() >= 3 && words[1] == "add";
  const bool scan = words.size() >= 2 && words[1] == "scan";
  if (!add && (!options.menu.empty() || !options.letter.empty() || options.replace)) {
    error = "--menu, --letter and --replace go with entries add";
    return false;
  }
  if (!scan && (options.desktop || options.write)) {
    error = "--desktop and --write go with entries scan";
    return false;
  }
  if (add || scan) {
    if (options.allowEmpty || options.raw) {
      error = "--empty and --raw go with entries export and import";
      return false;
    }
    options.command = add ? Options::Command::Add : Options::Command::Scan;
    // Skips the two command words. For "entries add GAME.EXE /S" paths becomes GAME.EXE and /S,
    // the program first.
    options.paths.assign(words.begin() + 2, words.end());
    // The desktop's applications are a source of their own, so --desktop alone is enough for a
    // scan.
    if (scan && options.paths.empty() && !options.desktop) {
      error = "entries scan needs a folder, or --desktop";
      return false;
    }
    return true;
  }
  // Reached by an entries command that is unknown or has the wrong number of words, such as
  // "entries import" without a file.
  error =
      "use \"entries export [FILE]\", \"entries import FILE\", \"entries add PROGRAM\" or "
      "\"entries scan FOLDER...\"";
  return false;
}

}  // namespace launcher
