#include "launcher/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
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
  ChildResult r = runChild({plan.argv, plan.cwd, environmentWith(plan.environment)});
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

// The session was asked to end (SIGTERM, SIGHUP) while a child ran.
constexpr int kEndedBySignal = -1;

// What a session keeps from its set-up to its end.
struct Session {
  Session(const SessionSettings& s, std::unique_ptr<SessionImage> i, std::string runtime)
      : settings(s), image(std::move(i)), runtimeDir(std::move(runtime)), report(image->image()) {}
  platform::PcImage& pc() { return image->image(); }
  // A program that ran may have shortened the image: nothing of it is
  // touched before its size is checked, which would end the launcher with SIGBUS.
  bool intact() {
    std::string error;
    if (image->intact(error)) return true;
    std::fprintf(stderr, "morvel: %s; ending\n", error.c_str());
    return false;
  }

  const SessionSettings& settings;
  std::unique_ptr<SessionImage> image;
  std::string runtimeDir;
  Reporter report;
  std::string menu;
  std::vector<std::string> menuEnvironment;
  HostTools tools;
};

// The PC powered on in an image of its own, the program directory found on
// one of its drives, the host's tools looked up. Null, said, when the
// session cannot start.
std::unique_ptr<Session> setUpSession(const SessionSettings& settings) {
  platform::PcConfig config;
  std::string error;
  if (!platform::parsePcConfig(settings.pcOptions, config, error)) {
    std::fprintf(stderr, "morvel: %s\n", printable(error, 400).c_str());
    return nullptr;
  }
  std::string runtimeDir;
  if (!privateRuntimeDir(runtimeDir, error)) {
    std::fprintf(stderr, "morvel: %s\n", error.c_str());
    return nullptr;
  }
  installCleanupHandlers();
  std::unique_ptr<SessionImage> image = SessionImage::create(runtimeDir, config, error);
  if (!image) {
    std::fprintf(stderr, "morvel: %s\n", error.c_str());
    return nullptr;
  }
  auto s = std::make_unique<Session>(settings, std::move(image), runtimeDir);

  std::error_code ec;
  std::string dir = std::filesystem::canonical(settings.programDir, ec).string();
  if (ec) dir = settings.programDir;
  platform::DosFileSystem dosFs(s->pc());
  std::string comspec = dosFs.toDos(dir + "/COMMAND.COM");
  if (comspec.empty()) {
    s->report.say("the program directory " + dir + " lies on no drive of the PC (see MORVEL_PC)");
    return nullptr;
  }
  // The shell's entry holds at most 70 characters of COMSPEC.
  if (comspec.size() > 70) {
    s->report.say("note: COMSPEC " + comspec +
                  " is longer than the 70 characters the shell "
                  "command (F4) keeps");
  }
  s->report.say(std::string("Morvel ") + kVersion + ": " + dir);

  s->tools = findHostTools();
  s->tools.commandProcessor = dir + "/COMMAND.COM";
  s->tools.dosRunnerFolder = runtimeDir + "/dos-" + std::to_string(getpid());
  s->menu = dir + "/MV0192.EXE";
  std::vector<std::string> menuSettings = {"COMSPEC=" + comspec,
                                           "MORVEL_PC_IMAGE=" + s->image->path()};
  if (!settings.installedDir.empty()) {
    menuSettings.push_back("MORVEL_MODULES=" + settings.installedDir + "/modules");
  }
  // Each start of the menu adds its section to the session's recording.
  for (const char* name : {"MORVEL_RECORD", "MORVEL_RECORD_SESSION"}) {
    if (const char* v = std::getenv(name)) menuSettings.push_back(std::string(name) + "=" + v);
  }
  s->menuEnvironment = environmentWith(menuSettings);
  return s;
}

// One run of the menu program, started with `word`. Its hand-over request
// in `h`, or the launcher's exit status when the session ends here.
std::optional<int> runMenu(Session& s, uint16_t word, Handover& h) {
  clearHandover(s.pc());
  s.pc().flush();
  TerminalKeeper terminal;
  terminal.save();
  ChildResult m = runChild({{s.menu, std::to_string(word)}, "", s.menuEnvironment});
  if (m.signaled || m.status != 0) terminal.restore();
  if (!m.started) {
    s.report.say("cannot start " + s.menu + ": " + strerror(m.startErrno));
    return 1;
  }
  if (!s.intact()) return 1;
  h = readHandover(s.pc());
  // Asked to end while the menu ran: it has saved and left as Exit does.
  if (pendingTerminatingSignal() != 0) {
    return !m.signaled && m.status == 0 && h.kind == Handover::Kind::Exit ? 0 : kEndedBySignal;
  }
  if (m.signaled || m.status != 0) {
    s.report.say("the menu program " + howItEnded(m) + "; ending");
    // A replay that saw another screen says so to whoever replays it.
    return !m.signaled && m.status == platform::ScriptRunner::kExpectationFailed ? m.status : 1;
  }
  switch (h.kind) {
    case Handover::Kind::Refused:
      // Its message is on the terminal already.
      std::fprintf(stderr, "morvel: the menu program did not start\n");
      return 1;
    case Handover::Kind::Exit:
      return 0;
    case Handover::Kind::Bad:
      s.report.say("the menu program handed over a request that is not sound: " + h.problem +
                   "; nothing is run");
      return 1;
    case Handover::Kind::Request:
      break;
  }
  return std::nullopt;
}

// How the program the menu named ended, on the terminal and the PC's
// screen; a failed start becomes the DOS error the next menu start gets.
void reportEnd(Session& s, const Handover& h, const RunPlan& plan, const ChildResult& r,
               const std::optional<int>& dosCode, uint16_t& runError) {
  const bool dosRan = plan.kind == RunPlan::Kind::Dos && r.started && !r.signaled;
  if (dosRan && dosCode) {
    s.report.say(h.programPath + " ended with status " + std::to_string(*dosCode) +
                 (*dosCode == 255 ? " (DOSBox could not start it)" : ""));
  } else if (dosRan) {
    s.report.say(h.programPath + ": DOSBox ended with status " + std::to_string(r.status) +
                 " before the program's exit code was known");
  } else if (!r.started) {
    runError = startError(r.startErrno);
    // The host file that would not start, and why, in the middle of a line.
    std::string why = strerror(r.startErrno);
    if (!why.empty()) why[0] = char(std::tolower(static_cast<unsigned char>(why[0])));
    const std::string file = plan.argv.empty() ? std::string() : plan.argv[0] + ": ";
    s.report.say(h.programPath + " did not start: " + file + why + " (DOS error " +
                 std::to_string(runError) + ")");
  } else {
    s.report.say(h.programPath + " " + howItEnded(r));
  }
}

// Runs what the menu handed over and says how it ended; `runError` is what
// the next menu start is told. The launcher's exit status when the session
// ends here.
std::optional<int> runRequest(Session& s, const Handover& h, uint16_t& runError) {
  RunPlan plan = planRun(s.pc(), h.programPath, h.commandTail, s.tools);
  if (s.settings.dryRun) {
    std::printf("request: program %s, command tail %s\n", quotedText(h.programPath).c_str(),
                quotedText(h.commandTail).c_str());
    std::printf("would run: %s\n", printableMixed(describePlan(plan)).c_str());
    return 0;
  }
  if (plan.kind == RunPlan::Kind::Refused) {
    s.report.say("cannot run " + h.programPath + ": " + plan.problem);
    runError = plan.error;
    return std::nullopt;
  }
  runError = 0;
  if (plan.kind == RunPlan::Kind::Nothing) return std::nullopt;
  s.report.say("running " + h.programPath + (h.commandTail.empty() ? "" : " " + h.commandTail));
  s.pc().flush();
  std::optional<int> dosCode;
  ChildResult r = plan.kind == RunPlan::Kind::Dos
                      ? runDos(plan, s.tools, dosCode, s.report)
                      : runProgram(plan, s.settings, *s.image, s.report);
  if (!s.intact()) return 1;
  if (pendingTerminatingSignal() != 0) return kEndedBySignal;
  reportEnd(s, h, plan, r, dosCode, runError);
  return std::nullopt;
}

int runSessionLoop(const SessionSettings& settings) {
  std::unique_ptr<Session> s = setUpSession(settings);
  if (!s) return 1;
  bool first = true;
  uint16_t runError = 0;
  for (;;) {
    Handover h;
    uint16_t word = launcherWord(first, settings.assumeVga, settings.mono, runError);
    first = false;
    if (std::optional<int> end = runMenu(*s, word, h)) return *end;
    if (std::optional<int> end = runRequest(*s, h, runError)) return *end;
  }
}

}  // namespace

int runSession(const SessionSettings& settings) {
  int status = runSessionLoop(settings);
  // The image is gone: now end as the signal asked.
  if (status == kEndedBySignal) endByPendingSignal();
  return status == kEndedBySignal ? 1 : status;
}

}  // namespace launcher
