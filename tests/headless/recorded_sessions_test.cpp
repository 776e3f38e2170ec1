// The sessions recorded in the window (scripts/record-sessions) replayed
// headless: every screen they passed through is the one the window showed.
// A replay that sees another screen says where, leaves the picture beside
// the script and ends with a status of its own; a recording never
// overwrites a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host/headless/script_runner.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kRecordings = std::string(MORVEL_SOURCE_DIR) + "/tests/headless/recordings/";

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Replay : public ::testing::Test {
 protected:
  void SetUp() override { freshHome(); }
  // The program directory as the sessions were recorded in: a session may
  // change the data file and the settings in the program.
  void freshHome() {
    fs::remove_all(home());
    fs::create_directories(home());
    fs::create_directories(dir / "run");
    for (const char* f : {"MV0192.EXE", "MV0192.OVL", "MORVEL.DOC", "COMMAND.COM"}) {
      fs::copy_file(std::string(MORVEL_DIST_DIR) + "/" + f, home() / f);
    }
    // The data file the sessions were recorded over.
    fs::copy_file(kRecordings + "MORVEL.DAT", home() / "MORVEL.DAT");
  }
  fs::path home() const { return dir / "home"; }
  // The menu program by itself, as the sessions were recorded.
  support::ProcessResult menu(const fs::path& script) {
    support::ProcessRequest r;
    r.argv = {(home() / "MV0192.EXE").string(), "0"};
    r.workDir = home().string();
    r.env = {{"MORVEL_HOST", "headless"}, {"MORVEL_SCRIPT", script.string()}};
    return support::runProcess(r);
  }
  // The launcher's whole session, the chosen program in its console.
  support::ProcessResult launcher(const fs::path& script, const std::string& option = "") {
    support::ProcessRequest r;
    r.argv = {std::string(MORVEL_DIST_DIR) + "/morvel", "--home", home().string()};
    if (!option.empty()) r.argv.push_back(option);
    r.workDir = dir.str();
    r.env = {{"MORVEL_HOST", "headless"},
             {"MORVEL_CONSOLE", "window"},
             {"XDG_RUNTIME_DIR", (dir / "run").string()}};
    if (!script.empty()) r.env.emplace_back("MORVEL_SCRIPT", script.string());
    return support::runProcess(r);
  }
  support::TempDir dir{"morvel-replay"};
};

TEST_F(Replay, EveryRecordedSessionShowsTheScreensTheWindowShowed) {
  for (const char* name : {"main", "tasks", "help", "editor", "f8", "f5"}) {
    freshHome();
    support::ProcessResult r = menu(kRecordings + name + ".txt");
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    // The editor's session saved its change.
    if (name == std::string("editor")) {
      EXPECT_NE(readAll(home() / "MORVEL.DAT").find("Calculator two"), std::string::npos);
    }
  }
  freshHome();
  support::ProcessResult r = launcher(kRecordings + "console.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("CAT.EXE ended with status 0"), std::string::npos) << r.err;
}

TEST_F(Replay, AnotherScreenIsNamedPicturedAndEndsWithItsOwnStatus) {
  // The third expectation of the main session altered.
  std::string text = readAll(kRecordings + "main.txt");
  size_t at = 0;
  int line = 0;
  for (int seen = 0; seen < 3; ++seen) at = text.find("expect ", at + 1);
  ASSERT_NE(at, std::string::npos);
  for (size_t i = 0; i < at; ++i) line += text[i] == '\n';
  text[at + 7] = text[at + 7] == '0' ? '1' : '0';
  const fs::path script = dir / "main.txt";
  std::ofstream(script) << text;
  support::ProcessResult r = menu(script);
  EXPECT_EQ(r.status, platform::ScriptRunner::kExpectationFailed) << r.err;
  const std::string picture = script.string() + ".line-" + std::to_string(line + 1) + ".png";
  EXPECT_NE(r.err.find("line " + std::to_string(line + 1) + ": the screen is not the one expected"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(picture), std::string::npos) << r.err;
  EXPECT_EQ(readAll(picture).substr(1, 3), "PNG");
  // Through the launcher the status is the same.
  text = readAll(kRecordings + "console.txt");
  at = text.rfind("expect ");
  text[at + 7] = text[at + 7] == '0' ? '1' : '0';
  std::ofstream(dir / "console.txt") << text;
  r = launcher(dir / "console.txt");
  EXPECT_EQ(r.status, platform::ScriptRunner::kExpectationFailed) << r.err;
}

TEST_F(Replay, ARecordingOfAScriptedSessionReplaysAndNeverOverwritesAFile) {
  const fs::path script = dir / "script.txt";
  std::ofstream(script) << "key enter\nkey tab\nkey a\nkey esc\nkey f8\nwait 20\nkey esc\n"
                           "key alt+x\nkey enter\n";
  const fs::path recording = dir / "session.txt";
  support::ProcessResult r = launcher(script, "--record=" + recording.string());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = readAll(recording);
  EXPECT_EQ(text.rfind("clock ", 0), 0u) << text;
  EXPECT_NE(text.find("\nexpect "), std::string::npos) << text;
  EXPECT_EQ(launcher(recording).status, 0);
  // The name of a file that exists: refused, and the file as it was.
  r = launcher(script, "--record=" + recording.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("exists already"), std::string::npos) << r.err;
  EXPECT_EQ(readAll(recording), text);
  // Nothing to record into, nothing to replay.
  r = launcher("", "--record=");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--record needs a file"), std::string::npos) << r.err;
  r = launcher("", "--replay=" + (dir / "none.txt").string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot read the recording"), std::string::npos) << r.err;
}

TEST_F(Replay, AProgramRunFromARecordedSessionNeitherSeesNorAddsToTheRecording) {
  support::ProcessRequest add;
  add.argv = {std::string(MORVEL_DIST_DIR) + "/morvel",
              "--home",
              home().string(),
              "entries",
              "add",
              "--letter",
              "a",
              "--replace",
              "/usr/bin/env"};
  ASSERT_EQ(support::runProcess(add).status, 0);
  const fs::path script = dir / "script.txt";
  std::ofstream(script) << "key enter\nkey a\nkey enter\n---\nkey alt+x\nkey enter\n";
  support::ProcessRequest r;
  r.argv = {std::string(MORVEL_DIST_DIR) + "/morvel", "--home", home().string(),
            "--record=" + (dir / "session.txt").string()};
  r.workDir = dir.str();
  r.env = {{"MORVEL_HOST", "headless"},
           {"MORVEL_CONSOLE", "none"},
           {"MORVEL_SCRIPT", script.string()},
           {"XDG_RUNTIME_DIR", (dir / "run").string()}};
  support::ProcessResult result = support::runProcess(r);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("MORVEL_HOST=headless"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("MORVEL_RECORD"), std::string::npos) << result.out;
  EXPECT_NE(readAll(dir / "session.txt").find("\n---\n"), std::string::npos);
}

}  // namespace
