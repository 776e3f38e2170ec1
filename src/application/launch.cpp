/*
 * Checks a menu entry, fills the launch request from it and ends the program, either to run that
 * entry or simply to exit. Running goes from resolving the file, through the confirmation and the
 * offer to save, to the common hand-over, which does not return; any earlier return leaves the
 * user in the menu. The OS shell takes the same path through a record of its own. A close request
 * from outside either asks like a normal exit or, when forced, saves without asking.
 */
#include "application/launch.h"

#include <cstring>

#include "application/entry_questions.h"
#include "application/message_boxes.h"
#include "application/startup.h"
#include "data/entries.h"
#include "data/launch_request.h"
#include "data/settings.h"
#include "input/close_request.h"
#include "input/events.h"
#include "input/zone_table.h"
#include "machine/cpu.h"
#include "platform/dos/dos_errors.h"
#include "runtime/args.h"
#include "runtime/console.h"
#include "runtime/find.h"
#include "runtime/paths.h"
#include "runtime/status.h"

namespace application {

using namespace data;

// Also the search order for a name without an extension: TRUE is tried as TRUE.EXE, TRUE.COM, then
// TRUE.BAT.
const CountedString<4> programExtensions[3] = {CountedString<4>(".EXE"), CountedString<4>(".COM"),
                                               CountedString<4>(".BAT")};

namespace {

// Kept in lastError for an extension outside the list, and shown as a text of its own instead of
// an error number.
constexpr uint16_t kInvalidFileName = 200;

// Where an unasked leave put the entries, when another program had saved the
// data file meanwhile; said once the text screen is back.
CountedString<12> entriesBeside;

}  // namespace

// Records count from 1. The current drive and directory may have changed even when this returns
// false or the user later declines to run.
bool resolveEntryFile(uint8_t record, LaunchRequest& request) {
  const MenuEntry& entry = entryTable.records[record - 1];
  runtime::PathStr full = runtime::fExpand(entry.fileName.view());
  runtime::PathStr dir, name, ext;
  runtime::fSplit(full.view(), dir, name, ext);

  // The program's directory becomes current, on its own drive.
  runtime::PathStr current = dir;
  if (current.size() > 3 && current.at(current.size()) == '\\') --current.length;
  // Clearing bit 5 makes the letter upper case: c (0x63) becomes C (0x43), which gives drive 2.
  if (current.size() >= 2 && current.at(2) == ':')
    runtime::selectDisk(uint8_t((current.at(1) & 0xDF) - 'A'));
  lastError = runtime::chDir(current.view());

  if (ext.empty()) {
    for (const auto& candidate : programExtensions) {
      ext = candidate;
      full = dir;
      full.append(name.view());
      full.append(ext.view());
      runtime::SearchRec found;
      lastError = runtime::findFirst(full.view(), runtime::faAttr::kAnyFile, found);
      // Stops on a find or on an error other than a missing file; ext and full then keep the
      // candidate tried. After three misses lastError still holds the last one.
      if (lastError != platform::dosError::kFileNotFound &&
          lastError != platform::dosError::kNoMoreFiles)
        break;
    }
  } else {
    bool known = false;
    for (const auto& candidate : programExtensions) known = known || ext.view() == candidate.view();
    if (!known) {
      lastError = kInvalidFileName;
    } else {
      // The result is dropped because the test below looks only at lastError.
      runtime::fileExists(full.view());
    }
  }

  if (lastError > 0) {
    if (lastError == kInvalidFileName) {
      errorBox(0, CountedString<255>("Invalid file name"));
    } else {
      errorBox(lastError, CountedString<255>());
    }
    return false;
  }

  CountedString<255> path = full;
  CountedString<255> tail;
  // A batch file needs the command interpreter, so COMSPEC becomes the program and the tail reads,
  // for example, /C C:\X\GO.BAT followed by the parameters.
  if (ext.view() == ".BAT") {
    tail = CountedString<255>("/C ");
    tail.append(full.view());
    tail.append(" ");
    tail.append(entry.parameter.view());
    path = runtime::getEnv("COMSPEC");
  } else {
    tail = entry.parameter;
  }
  request.programPath.assign(path.view().substr(0, handover::kPathCapacity));
  // The tail's 121 bytes are copied whatever its length.
  CountedString<handover::kTailCapacity> cut;
  // A longer tail is cut without a message.
  cut.assign(tail.view().substr(0, handover::kTailCapacity));
  std::memcpy(&request.commandTail, &cut, sizeof cut);
  return true;
}

namespace {

// Removes the hooks, releases the zones and leaves graphics: the common end of
// running an entry and exiting.
[[noreturn]] void handOver(bool run, uint8_t record) {
  input::removeInputHooks();
  writeHandover(run);
  input::zones.done();
  leaveGraphics();
  // Must follow leaveGraphics, so that the text lands on the text screen.
  if (!entriesBeside.empty())
    runtime::writeOutput("MORVEL.DAT was saved by another Morvel meanwhile; your entries are in " +
                             entriesBeside.str() + "\r\n",
                         2);
  if (run && record == kShellRecord)
    runtime::writeOutput("\r\nType EXIT to return to Morvel . . .\r\n");
  endProgram();
}

}  // namespace

void runEntry(uint8_t record) {
  const MenuEntry& entry = entryTable.records[record - 1];
  // A record without a name counts as an empty slot and is ignored silently.
  if (entry.menuName.empty()) return;
  if (entry.fileName.empty()) {
    errorBox(0, CountedString<255>("Filename not specified"));
    return;
  }
  LaunchRequest& request = launchRequest();
  // Resolved before the question, so a missing program is reported without first asking whether to
  // run it.
  if (!resolveEntryFile(record, request)) return;
  CountedString<255> question("Run ");
  question.append(entry.menuName.view());
  if (confirmBox(1, question) != answerYes) return;
  if (!saveBeforeLeaving()) return;
  handOver(true, record);
}

void runShell() {
  // Filled afresh on each call; the name completes the question as "Run an OS shell". Without
  // COMSPEC the file name is empty and runEntry reports that.
  MenuEntry& shell = shellEntry();
  shell.menuName.assign("an OS shell");
  runtime::PathStr comspec = runtime::getEnv("COMSPEC");
  shell.fileName.assign(comspec.view().substr(0, 70));
  shell.parameter.length = 0;
  runEntry(kShellRecord);
}

void exitProgram() {
  if (confirmBox(1, CountedString<255>("Exit Morvel")) != answerYes) return;
  if (!saveBeforeLeaving()) return;
  // Record 0 is never looked up, since it matters only when run is true.
  handOver(false, 0);
}

void answerCloseRequest() {
  using input::CloseState;
  if (input::closeState == CloseState::Forced) {
    // Closed again while asked (or at once): nothing may be lost, and no
    // one is there to answer a question.
    input::closeState = CloseState::None;
    // If neither way of saving works, the program stays open with the changes in memory, and a
    // later close request can try again.
    if (entriesChanged != 0 && !saveEntriesUnasked(entriesBeside)) {
      errorBox(lastError, CountedString<255>());
      return;
    }
    handOver(false, 0);
  }
  // Set before the question so that a second request arriving during it can be told apart.
  input::closeState = CloseState::Asking;
  exitProgram();
  // No or Cancel; a second request meanwhile left the question as Forced.
  if (input::closeState == CloseState::Asking) input::closeState = CloseState::None;
}

}  // namespace application
