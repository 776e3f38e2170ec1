#include "application/entry_questions.h"

#include "application/message_boxes.h"
#include "data/data_file.h"
#include "data/entries.h"
#include "runtime/status.h"

namespace application {

using namespace data;

using data::entriesChanged;
using data::loadEntries;
using data::saveEntries;

bool reloadEntries() {
  if (entriesChanged == 1 &&
      confirmBox(0, CountedString<255>("Continue loading and lose changes")) != answerYes) {
    return false;
  }
  if (!loadEntries()) errorBox(lastError, CountedString<255>());
  return lastError == 0;
}

bool saveEntriesAsking(bool& declined) {
  declined = false;
  for (;;) {
    if (saveEntries()) return true;
    if (lastError != kDataFileChanged) return false;
    // The save asked about, and only that one, may be replaced: one that
    // comes while the box is up is asked about again.
    const DataFileImage other = readDataFile();
    if (confirmBox(0, CountedString<255>("Another Morvel saved; replace it")) != answerYes) {
      declined = true;
      return false;
    }
    rememberDataFile(other);
  }
}

bool saveEntriesOnKey() {
  bool declined = false;
  return saveEntriesAsking(declined) || declined;
}

bool saveEntriesUnasked(CountedString<12>& beside) {
  beside = CountedString<12>();
  if (saveEntries()) return true;
  return lastError == kDataFileChanged && writeDataFileBeside(beside);
}

bool saveBeforeLeaving() {
  if (entriesChanged == 0) return true;
  switch (confirmBox(0, CountedString<255>("Save Menu Entries"))) {
    case answerYes: {
      bool declined = false;
      if (saveEntriesAsking(declined)) return true;
      // A No to replacing another's save goes back to the menu, changes kept.
      if (!declined) errorBox(lastError, CountedString<255>());
      return false;
    }
    case answerNo:
      return true;  // the changes end with the program
    default:
      return false;
  }
}

}  // namespace application
