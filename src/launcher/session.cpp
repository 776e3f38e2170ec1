#include "launcher/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "common/printable.h"
#include "launcher/child_process.h"
#include "launcher/console/console_session.h"
#include "launcher/dos_runner.h"
#include "launcher/handover.h"
#include "launcher/options.h"
#include "launcher/run_plan.h"
#include "launcher/session_image.h"
#include "launcher/terminal_keeper.h"
#include "launcher/text_console.h"
#include "platform/dos/dos_fs.h"
#include "platform/host/headless/script_runner.h"

namespace launcher {
namespace {

// What the launcher says goes to the terminal and onto the PC's text screen.
// Its lines carry the entries' text in the PC's code page beside host paths;
// the terminal gets them in UTF-8 with the control codes quoted, so that a
// shared menu file cannot retitle or clear it.
class Reporter {
 public:
  explicit Reporter(platform::PcImage& image) : console_(image) {}
  void say(const std::string& line) {
    std::fprintf(stderr, "morvel: %s\n", printableMixed(line).c_str());
    console_.writeLine(line);
  }

 private:
  TextConsole console_;
};

std::string howItEnded(const ChildResult& r) {
  if (r.detached) return "goes on without its console: it did not end when the console closed";
  if (r.signaled) {
    return "was stopped by signal " + std::to_string(r.signal) + " (" + strsignal(r.signal) + ")";
  }
  return "ended with status " + std::to_string(r.status);
}

std::string quotedText(const std::string& s) {
  return "\"" + printableCp437(s) + "\"";
}

// DOSBox runs RUN.COM from a private folder, which starts the program and
// leaves its exit code there.
ChildResult runDos(const RunPlan& plan, const HostTools& tools, std::optional<int>& code,
                   Reporter& report) {
  const std::string& folder = tools.dosRunnerFolder;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::string error;
  if (mkdir(folder.c_str(), 0700) != 0 ||
      !writeDosRunner(folder, plan.dosProgram, plan.dosTail, error)) {
    report.say("cannot prepare DOSBox: " +
               (error.empty() ? folder + ": " + strerror(errno) : error));
    std::filesystem::remove_all(folder, ec);
    ChildResult failed;
    failed.startErrno = EACCES;
    return failed;
  }
  ChildResult r = runChild({plan.argv, plan.cwd, {}});
  code = dosExitCode(folder);
  std::filesystem::remove_all(folder, ec);
  return r;
}

// The program on the console when it is wanted and can open, else as it
// always ran: on the launcher's own standard streams.
ChildResult runProgram(const RunPlan& plan, const SessionSettings& settings, SessionImage& session,
                       Reporter& report) {
  platform::FrontEnd menu = platform::FrontEnd(session.image().header().frontEnd);
  if (console::wantsConsole(settings.console, isatty(STDIN_FILENO) == 1, menu)) {
    session.image().flush();
    console::ConsoleRun run = console::runOnConsole(
        {plan.argv, plan.cwd, environmentWith({"TERM=xterm-256color"})}, session.path());
    if (run.opened) return run.result;
    report.say("no console for the program (" + run.problem + "); it runs without one");
  }
  return runChild({plan.argv, plan.cwd, {}});
}

}  // namespace

int runSession(const SessionSettings& settings) {
  platform::PcConfig config;
  std::string error;
  if (!platform::parsePcConfig(settings.pcOptions, config, error)) {
    std::fprintf(stderr, "morvel: %s\n", printable(error, 400).c_str());
    return 1;
  }
  std::string runtimeDir;
  if (!privateRuntimeDir(runtimeDir, error)) {
    std::fprintf(stderr, "morvel: %s\n", error.c_str());
    return 1;
  }
  installCleanupHandlers();
  std::unique_ptr<SessionImage> session = SessionImage::create(runtimeDir, config, error);
  if (!session) {
    std::fprintf(stderr, "morvel: %s\n", error.c_str());
    return 1;
  }
  platform::PcImage& image = session->image();
  Reporter report(image);

  std::error_code ec;
  std::string dir = std::filesystem::canonical(settings.programDir, ec).string();
  if (ec) dir = settings.programDir;
  platform::DosFileSystem dosFs(image);
  std::string comspec = dosFs.toDos(dir + "/COMMAND.COM");
  if (comspec.empty()) {
    report.say("the program directory " + dir + " lies on no drive of the PC (see MORVEL_PC)");
    return 1;
  }
  // The shell's entry holds at most 70 characters of COMSPEC.
  if (comspec.size() > 70) {
    report.say("note: COMSPEC " + comspec +
               " is longer than the 70 characters the shell "
               "command (F4) keeps");
  }
  report.say(std::string("Morvel ") + kVersion + ": " + dir);

  HostTools tools = findHostTools();
  tools.commandProcessor = dir + "/COMMAND.COM";
  tools.dosRunnerFolder = runtimeDir + "/dos-" + std::to_string(getpid());
  const std::string menu = dir + "/MV0192.EXE";
  std::vector<std::string> menuSettings = {"COMSPEC=" + comspec,
                                           "MORVEL_PC_IMAGE=" + session->path()};
  // Each start of the menu adds its section to the session's recording.
  for (const char* name : {"MORVEL_RECORD", "MORVEL_RECORD_SESSION"}) {
    if (const char* v = std::getenv(name)) menuSettings.push_back(std::string(name) + "=" + v);
  }
  const std::vector<std::string> menuEnvironment = environmentWith(menuSettings);
  bool first = true;
  uint16_t runError = 0;
  for (;;) {
    clearHandover(image);
    uint16_t word = launcherWord(first, settings.assumeVga, settings.mono, runError);
    first = false;
    image.flush();
    TerminalKeeper terminal;
    terminal.save();
    ChildResult m = runChild({{menu, std::to_string(word)}, "", menuEnvironment});
    if (m.signaled || m.status != 0) terminal.restore();
    if (!m.started) {
      report.say("cannot start " + menu + ": " + strerror(m.startErrno));
      return 1;
    }
    // Nothing of the image is touched before its size is checked: a menu
    // that shortened it would otherwise end the launcher with SIGBUS.
    if (!session->intact(error)) {
      std::fprintf(stderr, "morvel: %s; ending\n", error.c_str());
      return 1;
    }
    if (m.signaled || m.status != 0) {
      report.say("the menu program " + howItEnded(m) + "; ending");
      // A replay that saw another screen says so to whoever replays it.
      return !m.signaled && m.status == platform::ScriptRunner::kExpectationFailed ? m.status : 1;
    }
    Handover h = readHandover(image);
    switch (h.kind) {
      case Handover::Kind::Refused:
        // Its message is on the terminal already.
        std::fprintf(stderr, "morvel: the menu program did not start\n");
        return 1;
      case Handover::Kind::Exit:
        return 0;
      case Handover::Kind::Bad:
        report.say("the menu program handed over a request that is not sound: " + h.problem +
                   "; nothing is run");
        return 1;
      case Handover::Kind::Request:
        break;
    }
    RunPlan plan = planRun(image, h.programPath, h.commandTail, tools);
    if (settings.dryRun) {
      std::printf("request: program %s, command tail %s\n", quotedText(h.programPath).c_str(),
                  quotedText(h.commandTail).c_str());
      std::printf("would run: %s\n", printableMixed(describePlan(plan)).c_str());
      return 0;
    }
    if (plan.kind == RunPlan::Kind::Refused) {
      report.say("cannot run " + h.programPath + ": " + plan.problem);
      runError = plan.error;
      continue;
    }
    runError = 0;
    if (plan.kind == RunPlan::Kind::Nothing) continue;
    report.say("running " + h.programPath + (h.commandTail.empty() ? "" : " " + h.commandTail));
    image.flush();
    std::optional<int> dosCode;
    ChildResult r = plan.kind == RunPlan::Kind::Dos ? runDos(plan, tools, dosCode, report)
                                                    : runProgram(plan, settings, *session, report);
    if (!session->intact(error)) {
      std::fprintf(stderr, "morvel: %s; ending\n", error.c_str());
      return 1;
    }
    if (plan.kind == RunPlan::Kind::Dos && r.started && !r.signaled && dosCode) {
      report.say(h.programPath + " ended with status " + std::to_string(*dosCode) +
                 (*dosCode == 255 ? " (DOSBox could not start it)" : ""));
    } else if (plan.kind == RunPlan::Kind::Dos && r.started && !r.signaled) {
      report.say(h.programPath + ": DOSBox ended with status " + std::to_string(r.status) +
                 " before the program's exit code was known");
    } else if (!r.started) {
      runError = startError(r.startErrno);
      report.say(h.programPath + " did not start: " + strerror(r.startErrno) + " (DOS error " +
                 std::to_string(runError) + ")");
    } else {
      report.say(h.programPath + " " + howItEnded(r));
    }
  }
}

}  // namespace launcher
